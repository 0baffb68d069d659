#include "ScriptedDialogs.h"

#include <QDir>
#include <QFileInfo>

void ScriptedDialogs::answerFile(const QString& typedName, int filterIndex)
{
    fileAnswers_.push_back(FileAnswer{typedName, filterIndex});
}

void ScriptedDialogs::answerFileCancel()
{
    fileAnswers_.push_back(std::nullopt);
}

void ScriptedDialogs::answerPrint(bool printToFile, int copies)
{
    PrintDialogState answer;
    answer.printToFile = printToFile;
    answer.copies = copies;
    printAnswers_.push_back(answer);
}

void ScriptedDialogs::answerPrintToPdf(bool printToFile)
{
    PrintDialogState answer;
    answer.printToFile = printToFile;
    answer.pdf = true;
    printAnswers_.push_back(answer);
}

void ScriptedDialogs::answerPrintCancel()
{
    printAnswers_.push_back(std::nullopt);
}

void ScriptedDialogs::answerSaveChanges(SaveChangesAnswer answer)
{
    saveChangesAnswers_.push_back(answer);
}

void ScriptedDialogs::answerProceed(bool proceed)
{
    proceedAnswers_.push_back(proceed);
}

void ScriptedDialogs::answerYesNo(bool yes)
{
    yesNoAnswers_.push_back(yes);
}

QStringList ScriptedDialogs::messages() const
{
    QStringList texts;
    for (const Shown& s : shown)
        if (s.kind == Shown::Kind::Information || s.kind == Shown::Kind::Error)
            texts << s.text;
    return texts;
}

void ScriptedDialogs::showInformation(QWidget*, const QString& text)
{
    shown.append({Shown::Kind::Information, text, {}, {}});
}

void ScriptedDialogs::showError(QWidget*, const QString& text)
{
    shown.append({Shown::Kind::Error, text, {}, {}});
}

bool ScriptedDialogs::executeFile(Shown::Kind kind, FileDialogState& state)
{
    shown.append({kind, state.title, state, {}});
    if (fileAnswers_.empty())
        return false;
    const auto answer = fileAnswers_.front();
    fileAnswers_.pop_front();
    if (!answer)
        return false;
    state.fileName = completeFileName(QFileInfo(answer->typedName).absoluteFilePath(), state,
                                      answer->filterIndex);
    state.filterIndex = answer->filterIndex;
    QDir::setCurrent(QFileInfo(state.fileName).absolutePath());
    return true;
}

bool ScriptedDialogs::executeOpen(QWidget*, FileDialogState& state)
{
    return executeFile(Shown::Kind::Open, state);
}

bool ScriptedDialogs::executeSave(QWidget*, FileDialogState& state)
{
    return executeFile(Shown::Kind::Save, state);
}

bool ScriptedDialogs::executePrint(QWidget*, PrintDialogState& state)
{
    shown.append({Shown::Kind::Print, QString(), {}, state});
    if (printAnswers_.empty())
        return false;
    const auto answer = printAnswers_.front();
    printAnswers_.pop_front();
    if (!answer)
        return false;
    state.printToFile = answer->printToFile;
    state.copies = answer->copies;
    state.pdf = answer->pdf;
    return true;
}

SaveChangesAnswer ScriptedDialogs::askSaveChanges(QWidget*, const QString& text)
{
    saveChangesQuestions.append(text);
    if (saveChangesAnswers_.empty())
        return SaveChangesAnswer::Cancel;
    const SaveChangesAnswer answer = saveChangesAnswers_.front();
    saveChangesAnswers_.pop_front();
    return answer;
}

bool ScriptedDialogs::askToProceed(QWidget*, const QString& text, const QString& yes)
{
    proceedQuestions.append({text, yes});
    if (proceedAnswers_.empty())
        return false;
    const bool answer = proceedAnswers_.front();
    proceedAnswers_.pop_front();
    return answer;
}

bool ScriptedDialogs::askYesNo(QWidget*, const QString&, const QString& text)
{
    yesNoQuestions.append(text);
    if (yesNoAnswers_.empty())
        return false;
    const bool yes = yesNoAnswers_.front();
    yesNoAnswers_.pop_front();
    return yes;
}
