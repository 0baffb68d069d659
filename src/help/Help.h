#pragma once

#include <QDialog>
#include <QMargins>
#include <QStringList>

class QTextEdit;
struct HelpTopic;

// The help window: one help topic at a time, shown modally over the other windows.
class TVisaForm : public QDialog
{
    Q_OBJECT

public:
    explicit TVisaForm(QWidget* parent = nullptr);

    // Fills the window with the topic and shows it modally; returns once the user has closed it.
    // height is the window's outer height, title bar and borders included.
    void ShowHelpTopic(int height, const QString& title, const QStringList& bodyLines);
    void ShowHelpTopic(const HelpTopic& topic);
    // Whether Escape closes the window; the classic help window keeps it open.
    void setClosesOnEscape(bool closes) { closesOnEscape_ = closes; }

    QTextEdit* RichEdit1;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setOuterHeight(int height);
    void fitFrame();

    int outerHeight_;
    bool closesOnEscape_ = false;
    QMargins frame_; // the window system's frame, as last seen
};
