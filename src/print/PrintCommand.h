#pragma once

#include "Dialogs.h"
#include "PrintReports.h"

#include <QPageLayout>
#include <functional>

class QWidget;

// Writes one report to the output it is given.
using ReportWriterFunction = std::function<void(ReportOutput& output)>;

// The print command of both windows: the print dialog, then either the chosen printer or, with
// "Skriv ut till fil" ticked, the save dialog and a text file. Cancel at either dialog writes
// nothing. After a file is chosen, the save dialog's default extension follows the chosen file
// type ("txt" for the first, "doc" otherwise) from its next opening on; the name it returned is
// used as it stands. Errors of the report pass to the caller's handler guard.
// "PDF-fil" chosen as the printer, the box not ticked: the PDF dialog asks for the file's name
// (cancel writes nothing), and the pages the printer would print are saved there as a PDF,
// replacing an earlier file only once the whole PDF is written.
void runPrintCommand(QWidget* window, Dialogs& dialogs, PrintDialogState& printDialog,
                     FileDialogState& saveDialog, FileDialogState& pdfDialog,
                     const ReportWriterFunction& writeReport);

// The page of a printout on "PDF-fil": A4 with a printer's quarter-inch margins.
QPageLayout pdfPageLayout();

// Today's date in the user's short form, for the head of a printout.
QString todaysDateText();
