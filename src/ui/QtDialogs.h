#pragma once

#include "Dialogs.h"

// The real dialogs: Qt's message boxes and file dialogs, and the program's print dialog.
class QtDialogs : public Dialogs
{
public:
    void showInformation(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& text) override;
    bool executeOpen(QWidget* parent, FileDialogState& state) override;
    bool executeSave(QWidget* parent, FileDialogState& state) override;
    bool executePrint(QWidget* parent, PrintDialogState& state) override;
    SaveChangesAnswer askSaveChanges(QWidget* parent, const QString& text) override;
    bool askToProceed(QWidget* parent, const QString& text, const QString& yes) override;
    bool askYesNo(QWidget* parent, const QString& title, const QString& text) override;
};
