#pragma once

#include "Dialogs.h"

#include <QList>
#include <deque>
#include <optional>

// Dialogs for tests: records what was shown and answers what the test queued. An open or
// save dialog with no queued answer is cancelled, and so is a print dialog.
class ScriptedDialogs : public Dialogs
{
public:
    struct Shown
    {
        enum class Kind { Information, Error, Open, Save, Print } kind;
        QString text;              // the message, or the file dialog's title
        FileDialogState fileState; // as the dialog was opened
        PrintDialogState printState;
    };

    // The name the user types and the filter entry chosen in the next file dialog.
    void answerFile(const QString& typedName, int filterIndex = 1);
    void answerFileCancel();
    // The next print dialog: confirmed with these settings, or cancelled.
    void answerPrint(bool printToFile, int copies = 1);
    // The next print dialog: confirmed with "PDF-fil" as the printer.
    void answerPrintToPdf(bool printToFile = false);
    void answerPrintCancel();
    // The next question whether to save changes; with none queued it is cancelled.
    void answerSaveChanges(SaveChangesAnswer answer);
    // The next question before an act: proceed or not; with none queued it is cancelled.
    void answerProceed(bool proceed);
    // The next yes-or-no question; with none queued it is answered "Nej", its default.
    void answerYesNo(bool yes);

    QList<Shown> shown;
    // The questions whether to save changes, in order.
    QStringList saveChangesQuestions;
    // The questions before an act, each its text and its button, in order.
    QList<QStringList> proceedQuestions;
    // The yes-or-no questions, in order.
    QStringList yesNoQuestions;
    // The texts of all information and error boxes, in order.
    QStringList messages() const;
    void clear()
    {
        shown.clear();
        saveChangesQuestions.clear();
        proceedQuestions.clear();
        yesNoQuestions.clear();
    }

    void showInformation(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& text) override;
    bool executeOpen(QWidget* parent, FileDialogState& state) override;
    bool executeSave(QWidget* parent, FileDialogState& state) override;
    bool executePrint(QWidget* parent, PrintDialogState& state) override;
    SaveChangesAnswer askSaveChanges(QWidget* parent, const QString& text) override;
    bool askToProceed(QWidget* parent, const QString& text, const QString& yes) override;
    bool askYesNo(QWidget* parent, const QString& title, const QString& text) override;

private:
    bool executeFile(Shown::Kind kind, FileDialogState& state);

    struct FileAnswer
    {
        QString typedName;
        int filterIndex;
    };
    std::deque<std::optional<FileAnswer>> fileAnswers_;
    std::deque<std::optional<PrintDialogState>> printAnswers_;
    std::deque<SaveChangesAnswer> saveChangesAnswers_;
    std::deque<bool> proceedAnswers_;
    std::deque<bool> yesNoAnswers_;
};
