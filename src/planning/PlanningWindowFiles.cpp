#include "PlanningWindow.h"

#include "ElectionInputs.h"
#include "ElectionPlan.h"
#include "PlanFile.h"
#include "PlanSources.h"
#include "SafeFiles.h"
#include "SeatFile.h"

#include <QDate>
#include <QFileInfo>

// The plan as a whole: a new plan, the plan file, and the question about unsaved changes.

using namespace Planning;

namespace {

int thisYear()
{
    // Committees are planned between the election in September and the new year.
    return QDate::currentDate().year();
}

} // namespace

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

// A plan that a source could not give: the user learns every reason.
bool PlanningWindow::startPlanOrExplain(const PlanFileResult& started, const QString& filePath)
{
    if (!started.plan) {
        dialogs_.showInformation(
            this, QStringLiteral("Planen kunde inte göras:\n%1").arg(started.problems.join(u'\n')));
        return false;
    }
    replacePlan(*started.plan, filePath);
    return true;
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
    plan.electionYear = thisYear();
    startPlan(plan);
}

// A seat file holds the parties and their mandates; the municipality is named after the file.
void PlanningWindow::newFromSeatFileClick()
{
    if (!maySetPlanAside() || !dialogs_.executeOpen(this, seatFileDialog))
        return;
    const QFileInfo file(seatFileDialog.fileName);
    startPlanOrExplain(planFromSeatFile(readWholeFile(file.filePath(), MaxSeatFileBytes),
                                        file.fileName(), file.completeBaseName(), thisYear()),
                       QString());
}

void PlanningWindow::newFromElectionFileClick()
{
    if (!maySetPlanAside() || !dialogs_.executeOpen(this, electionFileDialog))
        return;
    const QFileInfo file(electionFileDialog.fileName);
    startPlanOrExplain(planFromElectionFile(file.fileName(),
                                            readWholeFile(file.filePath(), ElectionInputReadBytes),
                                            false),
                       QString());
}

void PlanningWindow::openClick()
{
    if (!maySetPlanAside() || !dialogs_.executeOpen(this, planOpenDialog))
        return;
    const QString path = planOpenDialog.fileName;
    const PlanFileResult read = readPlanFile(path);
    if (!read.plan) {
        dialogs_.showInformation(
            this,
            QStringLiteral("Nämndplanen kunde inte öppnas:\n%1").arg(read.problems.join(u'\n')));
        return;
    }
    replacePlan(*read.plan, path);
    planSaveDialog.fileName = path;
}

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
    return writePlan(filePath_);
}

bool PlanningWindow::saveAs()
{
    if (planSaveDialog.fileName.isEmpty())
        planSaveDialog.fileName =
            (plan_.municipality.isEmpty() ? QStringLiteral("Nämndplan") : plan_.municipality) +
            QStringLiteral(".") + PlanFileSuffix;
    if (!dialogs_.executeSave(this, planSaveDialog))
        return false;
    return writePlan(planSaveDialog.fileName);
}

// A plan that breaks a rule could not be opened again: it is not saved. A failing write throws
// to the handler guard, and the earlier file stays as it was.
bool PlanningWindow::writePlan(const QString& path)
{
    recalculateNow();
    if (!problems_.isEmpty()) {
        dialogs_.showInformation(this,
                                 QStringLiteral("Planen kan inte sparas förrän den är rättad: %1")
                                     .arg(problems_.constFirst().text));
        return false;
    }
    writePlanFile(path, plan_);
    filePath_ = path;
    setModified(false);
    return true;
}
