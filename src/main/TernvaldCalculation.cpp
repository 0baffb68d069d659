#include "Ternvald.h"

#include "Messages.h"

#include <QAction>
#include <QPushButton>

void TForm1::Button2Click()
{
    Button3->setEnabled(false);
    Visaversikt1->setEnabled(false);
    StatusBar1->clearPanels();

    const AllocationOutcome outcome = allocateSeats(
        StringGrid1->cells(), shownPartyRows(), StringGrid2->cells(), Edit2->text(), calculation);
    switch (outcome) {
    case AllocationOutcome::SeatCountRefused:
        ShowMessageBox(Message::SeatCount);
        return;
    case AllocationOutcome::NoMandates:
        ShowMessageBox(Message::NoMandates);
        return;
    case AllocationOutcome::StoppedForLots:
        Visaversikt1->setEnabled(true);
        Button3->setEnabled(true);
        return;
    case AllocationOutcome::Completed:
        Visaversikt1->setEnabled(true);
        return;
    }
}

void TForm1::Button3Click()
{
    drawLots(StringGrid1->cells(), StringGrid2->cells(), Edit2->text(), calculation, lotGenerator);
    Button3->setEnabled(false);
}
