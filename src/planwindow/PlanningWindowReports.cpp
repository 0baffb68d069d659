#include "PlanningWindow.h"

#include "Errors.h"
#include "PlanReportCsv.h"
#include "PlanReportPdf.h"
#include "PlanReportText.h"
#include "SafeFiles.h"
#include "SystemErrorText.h"
#include "Windows1252.h"

#include <QFileInfo>
#include <QPrinter>

// The report of the plan: exported as PDF or CSV, printed on a printer, or printed to a text
// file. Every file is written whole through the safe file layer.

using namespace Planning;

namespace {

// The report of a plan that breaks a rule cannot be made: the user learns why.
std::optional<PlanReportDocument> reportOrExplain(PlanningWindow& window, Dialogs& dialogs,
                                                  QWidget* parent)
{
    auto document = window.report();
    if (!document) {
        const QList<PlanProblem>& problems = window.problems();
        dialogs.showInformation(
            parent, QStringLiteral("Rapporten kan inte göras förrän planen är rättad: %1")
                        .arg(problems.isEmpty() ? QString() : problems.constFirst().text));
    }
    return document;
}

QByteArray pdfOf(const PlanReportDocument& document)
{
    const QByteArray pdf = planReportPdf(document);
    if (pdf.isEmpty())
        throw UserVisibleError(QStringLiteral("PDF-filen kunde inte göras."));
    return pdf;
}

// Writes the file whole; a failure names the file.
void writeReportFile(const QString& path, const QByteArray& bytes)
{
    onFile(path, FileAction::Save, [&] { writeFileAtomically(path, bytes); });
}

} // namespace

// A report's file dialog starts in the plan's folder, with the name of the plan.
bool PlanningWindow::askReportFile(FileDialogState& dialog, const QString& extension)
{
    dialog.fileName = inPlanFolder(reportBaseName() + u'.' + extension);
    return executeSaveAskingToReplace(dialogs_, this, dialog);
}

QString PlanningWindow::reportBaseName() const
{
    if (!filePath_.isEmpty())
        return QFileInfo(filePath_).completeBaseName();
    return plan_.municipality.isEmpty() ? QStringLiteral("Nämndplan")
                                        : QStringLiteral("Nämndplan %1").arg(plan_.municipality);
}

void PlanningWindow::exportPdfClick()
{
    const auto document = reportOrExplain(*this, dialogs_, this);
    if (!document)
        return;
    if (!askReportFile(pdfDialog, QStringLiteral("pdf")))
        return;
    writeReportFile(pdfDialog.fileName, pdfOf(*document));
}

void PlanningWindow::exportCsvClick()
{
    const auto document = reportOrExplain(*this, dialogs_, this);
    if (!document)
        return;
    if (!askReportFile(csvDialog, QStringLiteral("csv")))
        return;
    writeReportFile(csvDialog.fileName, planCsv(*document).toUtf8());
}

// The print dialog of the program: a printer, "PDF-fil", or "Skriv ut till fil" for the report
// as text in Windows-1252 with CR LF, as every printout of the program is written to a file.
void PlanningWindow::printClick()
{
    const auto document = reportOrExplain(*this, dialogs_, this);
    if (!document)
        return;
    if (!dialogs_.executePrint(this, printDialog))
        return;

    if (printDialog.printToFile) {
        if (!askReportFile(textDialog, QStringLiteral("txt")))
            return;
        QStringList lines = planReportText(*document).split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        writeReportFile(textDialog.fileName, crlfLines(lines));
        return;
    }

    if (printDialog.pdf) {
        if (askReportFile(pdfDialog, QStringLiteral("pdf")))
            writeReportFile(pdfDialog.fileName, pdfOf(*document));
        return;
    }

    QPrinter printer(QPrinter::HighResolution);
    if (!printDialog.printerName.isEmpty())
        printer.setPrinterName(printDialog.printerName);
    printer.setCopyCount(printDialog.copies);
    printer.setDocName(document->title);
    if (!paintPlanReport(*document, printer))
        throw UserVisibleError(QStringLiteral("Skrivaren kunde inte skriva ut rapporten."));
}
