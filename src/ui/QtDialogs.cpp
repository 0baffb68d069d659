#include "QtDialogs.h"

#include "PrintSetupDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace {

void showCentred(QMessageBox& box)
{
    box.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = box.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        box.move(frame.topLeft());
    }
    box.exec();
}

void showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    showCentred(box);
}

// "Platsfil (*.pls)|*.pls|..." to Qt's name filters; the descriptions carry the patterns.
QStringList nameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts.at(i);
    return filters;
}

bool executeFileDialog(QWidget* parent, FileDialogState& state, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, state.title);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = nameFilters(state.filter);
    dialog.setNameFilters(filters);
    if (state.filterIndex >= 1 && state.filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(state.filterIndex - 1));
    if (!state.fileName.isEmpty())
        dialog.selectFile(state.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const int chosenType = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    state.fileName = completeFileName(dialog.selectedFiles().constFirst(), state, chosenType);
    state.filterIndex = chosenType;
    QDir::setCurrent(QFileInfo(state.fileName).absolutePath());
    return true;
}

} // namespace

void QtDialogs::showInformation(QWidget* parent, const QString& text)
{
    showMessage(parent, QMessageBox::Information, QStringLiteral("Information"), text);
}

void QtDialogs::showError(QWidget* parent, const QString& text)
{
    showMessage(parent, QMessageBox::Critical, QApplication::applicationName(), text);
}

bool QtDialogs::executeOpen(QWidget* parent, FileDialogState& state)
{
    return executeFileDialog(parent, state, QFileDialog::AcceptOpen);
}

bool QtDialogs::executeSave(QWidget* parent, FileDialogState& state)
{
    return executeFileDialog(parent, state, QFileDialog::AcceptSave);
}

bool QtDialogs::executePrint(QWidget* parent, PrintDialogState& state)
{
    PrintSetupDialog dialog(state, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    state = dialog.choice();
    return true;
}

SaveChangesAnswer QtDialogs::askSaveChanges(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Spara ändringar"), text,
                    QMessageBox::NoButton, parent);
    QPushButton* save = box.addButton(QStringLiteral("&Spara"), QMessageBox::AcceptRole);
    QPushButton* discard =
        box.addButton(QStringLiteral("Spara &inte"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Avbryt"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    showCentred(box);
    if (box.clickedButton() == save)
        return SaveChangesAnswer::Save;
    if (box.clickedButton() == discard)
        return SaveChangesAnswer::Discard;
    return SaveChangesAnswer::Cancel;
}

bool QtDialogs::askToProceed(QWidget* parent, const QString& text, const QString& yes)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
                    QMessageBox::NoButton, parent);
    QPushButton* proceed = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Avbryt"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    showCentred(box);
    return box.clickedButton() == proceed;
}

bool QtDialogs::askYesNo(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nej"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    showCentred(box);
    return box.clickedButton() == yes;
}
