#include "Ternvald.h"

#include "Messages.h"

#include <QAction>
#include <QPushButton>

void TForm1::Button2Click()
{
    Button3->setEnabled(false);
    Visaversikt1->setEnabled(false);
    StatusBar1->clearPanels();

    const ResultOutcome outcome = allocateResult(StringGrid1->cells(), shownPartyRows(),
                                                 StringGrid2->cells(), Edit2->text(), calculation);
    switch (outcome) {
    case ResultOutcome::SeatCountRefused:
        ShowMessageBox(Message::SeatCount);
        return;
    case ResultOutcome::NoMandates:
        ShowMessageBox(Message::NoMandates);
        return;
    case ResultOutcome::StoppedForLots:
        Visaversikt1->setEnabled(true);
        Button3->setEnabled(true);
        return;
    case ResultOutcome::Completed:
        Visaversikt1->setEnabled(true);
        return;
    }
}

void TForm1::Button3Click()
{
    drawResultLots(StringGrid1->cells(), StringGrid2->cells(), Edit2->text(), calculation,
                   lotGenerator);
    Button3->setEnabled(false);
}
