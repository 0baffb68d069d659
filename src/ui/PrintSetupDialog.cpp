#include "PrintSetupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>

PrintSetupDialog::PrintSetupDialog(const PrintDialogState& state, QWidget* parent)
    : QDialog(parent), printer(new QComboBox(this)), copies(new QSpinBox(this)),
      printToFile(new QCheckBox(QStringLiteral("Skriv ut till fil"), this))
{
    setWindowTitle(QStringLiteral("Skriv ut"));

    printer->addItem(QStringLiteral("Standardskrivare"), QString());
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        printer->addItem(name, name);
    // Last, and there also on a machine without printers.
    printer->addItem(PdfPrinterName);
    if (state.pdf)
        printer->setCurrentIndex(printer->count() - 1);
    else if (const int index = printer->findData(state.printerName); index >= 0)
        printer->setCurrentIndex(index);
    copies->setRange(1, 999);
    copies->setValue(state.copies);
    printToFile->setChecked(state.printToFile);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Avbryt"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Skrivare:"), printer);
    form->addRow(QStringLiteral("&Antal exemplar:"), copies);
    form->addRow(printToFile);
    form->addRow(buttons);
}

PrintDialogState PrintSetupDialog::choice() const
{
    PrintDialogState state;
    state.pdf = printer->currentIndex() == printer->count() - 1;
    state.printerName = state.pdf ? QString() : printer->currentData().toString();
    state.copies = copies->value();
    state.printToFile = printToFile->isChecked();
    return state;
}
