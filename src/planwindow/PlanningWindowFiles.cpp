#include "PlanningWindow.h"

#include "ElectionPlan.h"
#include "PlanFile.h"
#include "PlanSources.h"
#include "ProblemList.h"
#include "SafeFiles.h"
#include "SeatFile.h"
#include "SystemErrorText.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

// The plan as a whole: a new plan, the plan file, and the question about unsaved changes.

using namespace Planning;

namespace {

int thisYear()
{
    // Committees are planned between the election in September and the new year.
    return QDate::currentDate().year();
}

// The whole file at `path`; a failure names the file.
QByteArray readNamedFile(const QString& path, qint64 maxBytes)
{
    return onFile(path, FileAction::Read, [&] { return readWholeFile(path, maxBytes); });
}

} // namespace

QString PlanningWindow::planFolder() const
{
    const QString& plan = filePath_.isEmpty() ? lastPlanPath_ : filePath_;
    return plan.isEmpty() ? QString() : QFileInfo(plan).absolutePath();
}

QString PlanningWindow::inPlanFolder(const QString& fileName) const
{
    const QString folder = planFolder();
    return folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
}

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
    startPlanOrExplain(planFromSeatFile(readNamedFile(file.filePath(), MaxSeatFileBytes),
                                        file.fileName(), file.completeBaseName(), thisYear()),
                       QString());
}

void PlanningWindow::newFromElectionFileClick()
{
    if (!maySetPlanAside() || !dialogs_.executeOpen(this, electionFileDialog))
        return;
    const QFileInfo file(electionFileDialog.fileName);
    const QByteArray bytes = readNamedFile(file.filePath(), ElectionPlanFileBytes);
    PlanFileResult started = planFromElectionFile(file.fileName(), bytes, false);
    // The import into the data files refuses these names without a short name: with the same
    // short-name file the plan gets the parties that the import gives.
    const QStringList needing =
        started.plan ? partiesNeedingShortNames(*started.plan) : QStringList();
    if (!needing.isEmpty() && askForShortNames(needing)) {
        const QString path = shortNamesDialog.fileName;
        const ShortNames shortNames(QFileInfo(path).fileName(),
                                    readNamedFile(path, ShortNamesMaxBytes));
        started = planFromElectionFile(file.fileName(), bytes, false, shortNames);
    }
    startPlanOrExplain(started, QString());
}

bool PlanningWindow::askForShortNames(const QStringList& abbreviations)
{
    QStringList quotedNames;
    for (const QString& abbreviation : abbreviations)
        quotedNames << quoted(abbreviation);
    const QString names = abbreviations.size() == 1 ? QStringLiteral("Förkortningen %1 passar")
                                                    : QStringLiteral("Förkortningarna %1 passar");
    const QString question =
        names.arg(quotedNames.join(QStringLiteral(", "))) +
        QStringLiteral(" inte i kommundata (högst 5 tecken): importen från Valmyndighetens "
                       "filer behöver ett kortnamn för var och en.\nVill du ge en fil med "
                       "kortnamn (kommun;förkortning;kortnamn), så att planen får samma partier "
                       "som importen ger?");
    if (!dialogs_.askYesNo(this, electionFileDialog.title, question))
        return false;
    return dialogs_.executeOpen(this, shortNamesDialog);
}

void PlanningWindow::openClick()
{
    if (!maySetPlanAside())
        return;
    // In the folder of the plan, the one shown or the last one.
    planOpenDialog.fileName = filePath_.isEmpty() ? lastPlanPath_ : filePath_;
    if (!dialogs_.executeOpen(this, planOpenDialog))
        return;
    openPlanFile(planOpenDialog.fileName);
}

bool PlanningWindow::openPlanFile(const QString& path)
{
    const PlanFileResult read = onFile(path, FileAction::Read, [&] { return readPlanFile(path); });
    if (!read.plan) {
        dialogs_.showInformation(
            this,
            QStringLiteral("Nämndplanen kunde inte öppnas:\n%1").arg(read.problems.join(u'\n')));
        return false;
    }
    replacePlan(*read.plan, path);
    return true;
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

// A plan not yet saved is named after its municipality, in the folder of the last plan: never
// after the last plan itself, which a hasty "Spara" would replace.
bool PlanningWindow::saveAs()
{
    planSaveDialog.fileName =
        !filePath_.isEmpty()
            ? filePath_
            : inPlanFolder((plan_.municipality.isEmpty() ? QStringLiteral("Nämndplan")
                                                         : plan_.municipality) +
                           QStringLiteral(".") + PlanFileSuffix);
    if (!executeSaveAskingToReplace(dialogs_, this, planSaveDialog))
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
    onFile(path, FileAction::Save, [&] { writePlanFile(path, plan_); });
    filePath_ = path;
    lastPlanPath_ = path;
    setModified(false);
    return true;
}
