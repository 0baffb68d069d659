#include "PlanningWindow.h"

#include <QDate>
#include <QFileInfo>

// The plan as a whole: a new plan, the plan file, and the question about unsaved changes.

using namespace Planning;

bool PlanningWindow::maySetPlanAside()
{
    if (!isWindowModified())
        return true;
    const QString question = filePath_.isEmpty()
                                 ? QStringLiteral("Vill du spara den nya nämndplanen?")
                                 : QStringLiteral("Vill du spara ändringarna i nämndplanen %1?")
                                       .arg(QFileInfo(filePath_).fileName());
    switch (dialogs_.askSaveChanges(this, question)) {
    case SaveChangesAnswer::Save:
        return save();
    case SaveChangesAnswer::Discard:
        return true;
    case SaveChangesAnswer::Cancel:
        break;
    }
    return false;
}

void PlanningWindow::newFromMainWindowClick()
{
    if (!maySetPlanAside())
        return;
    startPlan(mainWindowSource_ ? mainWindowSource_() : Plan{});
}

void PlanningWindow::newEmptyClick()
{
    if (!maySetPlanAside())
        return;
    Plan plan;
    plan.electionYear = QDate::currentDate().year();
    startPlan(plan);
}

void PlanningWindow::newFromSeatFileClick() {}

void PlanningWindow::newFromElectionFileClick() {}

void PlanningWindow::openClick() {}

void PlanningWindow::saveClick()
{
    save();
}

void PlanningWindow::saveAsClick()
{
    saveAs();
}

bool PlanningWindow::save()
{
    if (filePath_.isEmpty())
        return saveAs();
    writePlan(filePath_);
    return true;
}

bool PlanningWindow::saveAs()
{
    if (planSaveDialog.fileName.isEmpty())
        planSaveDialog.fileName =
            (plan_.municipality.isEmpty() ? QStringLiteral("Nämndplan") : plan_.municipality) +
            QStringLiteral(".nplan");
    if (!dialogs_.executeSave(this, planSaveDialog))
        return false;
    writePlan(planSaveDialog.fileName);
    return true;
}

void PlanningWindow::writePlan(const QString& path)
{
    Q_UNUSED(path);
}
