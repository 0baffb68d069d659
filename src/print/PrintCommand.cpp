#include "PrintCommand.h"

#include "PrinterOutput.h"
#include "TextFileOutput.h"

#include <QPrinter>
#include <QWidget>

void runPrintCommand(QWidget* window, Dialogs& dialogs, PrintDialogState& printDialog,
                     FileDialogState& saveDialog, const ReportWriterFunction& writeReport)
{
    if (!dialogs.executePrint(window, printDialog))
        return;

    if (!printDialog.printToFile) {
        QPrinter printer(QPrinter::HighResolution);
        if (!printDialog.printerName.isEmpty())
            printer.setPrinterName(printDialog.printerName);
        printer.setCopyCount(printDialog.copies);
        printer.setDocName(window->windowTitle());
        PrinterOutput output(printer);
        writeReport(output);
        return;
    }

    if (!dialogs.executeSave(window, saveDialog))
        return;
    saveDialog.defaultExtension =
        saveDialog.filterIndex == 1 ? QStringLiteral("txt") : QStringLiteral("doc");
    TextFileOutput output(saveDialog.fileName);
    writeReport(output);
}

QString todaysDateText()
{
    return shortDateText(QDate::currentDate());
}
