#include "Ternvald.h"

#include "PrintCommand.h"
#include "PrintReports.h"
#include "Till.h"

#include <QLabel>
#include <QLineEdit>

// "Skriv &ut...": the result printout, on the printer, in a text file or in a PDF.
void TForm1::Skrivut1Click()
{
    const auto writeReport = [this](ReportOutput& output) {
        const ResultPrintout printout{
            .head = {.date = todaysDateText(),
                     .electionYear = ElectionYear,
                     .caption = TillForm ? TillForm->Panel1->text() : QString()},
            .partyCountText = Edit1->text(),
            .partyTable = StringGrid1->cells(),
            .totals = StringGrid2->cells(),
        };
        PrintResult(printout, output);
    };
    runPrintCommand(this, dialogs(), PrintDialog1, SaveDialog2, PdfSaveDialog, writeReport);
}
