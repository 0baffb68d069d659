#include "Help.h"

#include "ClassicLook.h"
#include "HelpTopics.h"

#include <QKeyEvent>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace {

constexpr int ClientWidth = 481;
constexpr int DesignedClientHeight = 168;
constexpr QPoint OuterCorner(186, 144);

QTextCharFormat helpTextFormat(int pointSize, bool bold)
{
    // The help lines are broken by hand for the classic face; in its place the narrow
    // Arial-metric face keeps each of them on one line of the view, where a wider face would
    // wrap them again and push the last lines below the window's fixed height.
    QFont font = classicFont();
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans Narrow")});
    font.setPointSize(pointSize);
    font.setBold(bold);
    QTextCharFormat format;
    format.setFont(font);
    return format;
}

} // namespace

TVisaForm::TVisaForm(QWidget* parent) : QDialog(parent), outerHeight_(0)
{
    setFont(classicFont());
    setAttribute(Qt::WA_QuitOnClose, false);
    // A fixed border and a title bar with the close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Hjälptext"));

    // Disabled, so it takes no focus and its text cannot be edited, selected or scrolled; what
    // does not fit below the lower edge is simply not seen.
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setEnabled(false);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->setLineWrapMode(QTextEdit::WidgetWidth);
    // The text is there to be read: keep the enabled colours rather than greying it out.
    QPalette palette = RichEdit1->palette();
    for (const auto role : {QPalette::Text, QPalette::Base, QPalette::Window})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    RichEdit1->setPalette(palette);

    setFixedSize(ClientWidth, DesignedClientHeight);
    move(OuterCorner);
}

void TVisaForm::ShowHelpTopic(int height, const QString& title, const QStringList& bodyLines)
{
    setOuterHeight(height);

    RichEdit1->clear();
    QTextCursor cursor(RichEdit1->document());
    const QTextCharFormat titleFormat = helpTextFormat(12, true);
    cursor.setBlockCharFormat(titleFormat);
    cursor.insertText(title, titleFormat);

    // Every later line, the empty one after the title included, is regular at 10 points.
    const QTextCharFormat bodyFormat = helpTextFormat(10, false);
    cursor.insertBlock(QTextBlockFormat(), bodyFormat);
    for (const QString& line : bodyLines) {
        cursor.insertBlock(QTextBlockFormat(), bodyFormat);
        cursor.insertText(line, bodyFormat);
    }
    // The view shows the text from its start; what does not fit below is not seen.
    RichEdit1->moveCursor(QTextCursor::Start);

    exec();
}

void TVisaForm::ShowHelpTopic(const HelpTopic& topic)
{
    ShowHelpTopic(topic.height, topic.title, topic.bodyLines);
}

// The outer height and the outer corner count the title bar and borders, which the window system
// adds around the client area: the client gets what is left, placed inside the corner. A window
// manager frames the window only when it is first shown, so the frame is measured again once the
// window is on the screen, and the last frame seen stands in while the window is hidden.
void TVisaForm::setOuterHeight(int height)
{
    outerHeight_ = height;
    if (!windowHandle()) {
        create();
        windowHandle()->installEventFilter(this);
    }
    fitFrame();
}

void TVisaForm::fitFrame()
{
    if (outerHeight_ <= 0 || !windowHandle())
        return;
    const QMargins frame = windowHandle()->frameMargins();
    if (!frame.isNull())
        frame_ = frame;
    const QSize client(ClientWidth, std::max(0, outerHeight_ - frame_.top() - frame_.bottom()));
    const QRect wanted(OuterCorner + QPoint(frame_.left(), frame_.top()), client);
    if (geometry() == wanted && minimumSize() == client && maximumSize() == client)
        return;
    setFixedSize(client);
    setGeometry(wanted);
}

// Exposed means framed: the window manager has put its frame around the window by then.
bool TVisaForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose)
        QTimer::singleShot(0, this, &TVisaForm::fitFrame);
    return QDialog::eventFilter(watched, event);
}

void TVisaForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    fitFrame();
}

void TVisaForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    RichEdit1->setGeometry(rect());
}

// Keys change nothing here: in particular Escape does not close the classic window, only the
// close box and the system menu do. A window that closes on Escape does so as a dialog does.
void TVisaForm::keyPressEvent(QKeyEvent* event)
{
    if (closesOnEscape_ && event->matches(QKeySequence::Cancel)) {
        reject();
        return;
    }
    QWidget::keyPressEvent(event);
}
