#include "PrintCommand.h"

#include "Errors.h"
#include "PrinterOutput.h"
#include "SafeFiles.h"
#include "SystemErrorText.h"
#include "TextFileOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// Far more than any printout makes as a PDF (100000 empty result rows take about 1 MB).
constexpr qint64 MaxPdfBytes = qint64(1) << 30;

void printOn(QPrinter& printer, QWidget* window, const ReportWriterFunction& writeReport)
{
    printer.setDocName(window->windowTitle());
    PrinterOutput output(printer);
    writeReport(output);
}

// Qt's PDF engine does not check its writes: a PDF that a full disk cut short only lacks the
// end-of-file marker. One more byte at its end meets the same disk and gives the system's reason.
[[noreturn]] void throwCutShort(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Unbuffered) || file.write("\n", 1) != 1)
        throw FileError(file.errorString());
    throw FileError(
        QStringLiteral("PDF-filen kunde inte skrivas färdigt i den tillfälliga mappen %1.")
            .arg(QDir::toNativeSeparators(QFileInfo(path).path())));
}

// The printer's pages made as a PDF in a temporary folder, then saved whole.
void printToPdf(const QString& path, QWidget* window, const ReportWriterFunction& writeReport)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        throw FileError(folder.errorString());
    const QString pdfPath = folder.filePath(QStringLiteral("utskrift.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        printer.setPageLayout(pdfPageLayout());
        printOn(printer, window, writeReport);
    }
    const QByteArray pdf = onFile(pdfPath, FileAction::Read,
                                  [&pdfPath] { return readWholeFile(pdfPath, MaxPdfBytes); });
    if (!pdf.endsWith("%%EOF\n"))
        throwCutShort(pdfPath);
    onFile(path, FileAction::Save, [&] { writeFileAtomically(path, pdf); });
}

} // namespace

void runPrintCommand(QWidget* window, Dialogs& dialogs, PrintDialogState& printDialog,
                     FileDialogState& saveDialog, FileDialogState& pdfDialog,
                     const ReportWriterFunction& writeReport)
{
    if (!dialogs.executePrint(window, printDialog))
        return;

    if (!printDialog.printToFile && printDialog.pdf) {
        if (dialogs.executeSave(window, pdfDialog))
            printToPdf(pdfDialog.fileName, window, writeReport);
        return;
    }

    if (!printDialog.printToFile) {
        QPrinter printer(QPrinter::HighResolution);
        if (!printDialog.printerName.isEmpty())
            printer.setPrinterName(printDialog.printerName);
        printer.setCopyCount(printDialog.copies);
        printOn(printer, window, writeReport);
        return;
    }

    if (!dialogs.executeSave(window, saveDialog))
        return;
    saveDialog.defaultExtension =
        saveDialog.filterIndex == 1 ? QStringLiteral("txt") : QStringLiteral("doc");
    TextFileOutput output(saveDialog.fileName);
    writeReport(output);
}

QPageLayout pdfPageLayout()
{
    constexpr double Margin = 18.0;
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(Margin, Margin, Margin, Margin), QPageLayout::Point);
}

QString todaysDateText()
{
    return shortDateText(QDate::currentDate());
}
