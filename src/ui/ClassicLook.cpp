#include "ClassicLook.h"

QFont classicFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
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
