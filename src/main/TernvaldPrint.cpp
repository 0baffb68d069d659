#include "Ternvald.h"

#include "PrintCommand.h"
#include "PrintReports.h"
#include "Till.h"

#include <QLabel>
#include <QLineEdit>

// "Skriv &ut...": the result printout, on the printer or in a text file.
void TForm1::Skrivut1Click()
{
    runPrintCommand(this, dialogs(), PrintDialog1, SaveDialog2, [this](ReportOutput& output) {
        const ResultPrintout printout{
            .head = {.date = todaysDateText(),
                     .electionYear = ElectionYear,
                     .caption = TillForm ? TillForm->Panel1->text() : QString()},
            .partyCountText = Edit1->text(),
            .partyTable = StringGrid1->cells(),
            .totals = StringGrid2->cells(),
        };
        PrintResult(printout, output);
    });
}
