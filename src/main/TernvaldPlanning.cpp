#include "Ternvald.h"

#include "PartyTablePlan.h"
#include "PlanningWindow.h"
#include "Till.h"

#include <QDate>

// "&Planera nämnder": the planning window, which starts from the municipality and parties of
// the main window, or from a plan file the program was started with.

void TForm1::Planeranmnder1Click()
{
    planningWindow().openFromMainWindow();
}

bool TForm1::openPlanFile(const QString& path)
{
    PlanningWindow& window = planningWindow();
    if (!window.openPlanFile(path))
        return false;
    window.show();
    window.raise();
    window.activateWindow();
    return true;
}

PlanningWindow& TForm1::planningWindow()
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
    return *PlanForm;
}
