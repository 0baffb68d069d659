#pragma once

#include "Dialogs.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;

// The print dialog: the printer (the system's, then "PDF-fil"), the number of copies and
// "Skriv ut till fil".
class PrintSetupDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PrintSetupDialog(const PrintDialogState& state, QWidget* parent = nullptr);
    PrintDialogState choice() const;

    QComboBox* printer;
    QSpinBox* copies;
    QCheckBox* printToFile;
};
