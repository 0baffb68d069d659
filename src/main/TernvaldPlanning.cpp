#include "Ternvald.h"

#include "PartyTablePlan.h"
#include "PlanningWindow.h"
#include "Till.h"

#include <QDate>

// "&Planera nämnder": the planning window, which starts from the municipality and parties of
// the main window.

void TForm1::Planeranmnder1Click()
{
    if (!PlanForm) {
        PlanForm = std::make_unique<PlanningWindow>(dialogs_);
        PlanForm->setMainWindowSource([this] {
            return Planning::planFromPartyTable(StringGrid1->cells(), shownPartyRows(),
                                                TillForm ? TillForm->Panel1->text() : QString(),
                                                ElectionYear, QDate::currentDate().year());
        });
        // Closing this window ends the program: a plan with unsaved changes is asked about
        // first.
        PlanForm->guardClosingOf(this);
    }
    PlanForm->openFromMainWindow();
}
