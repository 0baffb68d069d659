#include "Till.h"

#include "PrintCommand.h"
#include "PrintReports.h"
#include "Ternvald.h"

#include <QLabel>
#include <QLineEdit>

// "&Skriv ut...": the overview printout, on the printer, in a text file or in a PDF. It follows
// the maximum in Edit2 and the main window's party count as they read now, not the grid's size.
void TTillForm::Skrivut1Click()
{
    const auto writeReport = [this](ReportOutput& output) {
        const OverviewPrintout printout{
            .head = {.date = todaysDateText(),
                     .electionYear = Form1.ElectionYear,
                     .caption = Panel1->text()},
            .maximumText = Edit2->text(),
            .partyCountText = Form1.Edit1->text(),
            .grid = StringGrid1->cells(),
        };
        PrintOverview(printout, output);
    };
    runPrintCommand(this, dialogs(), PrintDialog1, SaveDialog1, PdfSaveDialog, writeReport);
}
