#include "ClassicLook.h"

QFont classicFont()
{
    // The sizes of every control were made for this narrow face; where it is missing, the
    // Arial-metric Liberation Sans keeps the captions inside their controls.
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

QFrame* makeBevel(QWidget* parent, const QRect& geometry, bool raised)
{
    auto* bevel = new QFrame(parent);
    bevel->setFrameStyle(QFrame::Panel | (raised ? QFrame::Raised : QFrame::Sunken));
    bevel->setGeometry(geometry);
    return bevel;
}
