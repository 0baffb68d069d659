// The planning window's persons: the tab of the chosen committee's nominations and those they
// elect, the count at the meeting in its dialog, and the council's decision exported.

#include "CountDialog.h"
#include "CountFile.h"
#include "DecisionReport.h"
#include "Errors.h"
#include "PersonsPanel.h"
#include "PlanningWindow.h"
#include "SafeFiles.h"
#include "SystemErrorText.h"

#include <QFileInfo>
#include <algorithm>

using namespace Planning;

namespace {

// The committee's persons as far as its rules hold: a list that breaks one (a name twice, a
// group that does not nominate) and a meeting's election that does are left out, so that the
// rest still shows; the panel marks them.
CommitteePersons personsAsFarAsTheyHold(Plan plan, int row, const CommitteeResult& result,
                                        const QList<PlanProblem>& problems)
{
    // The plan arrives by value, so resetting the election or removing nominations here changes
    // only this copy, never the window's result.
    Committee& committee = plan.committees[row];
    QList<int> broken;
    for (const PlanProblem& problem : problems) {
        const PlanPlace& place = problem.place;
        // Only problems placed on this committee's row matter; those of other committees or of
        // other parts of the plan are passed over.
        if (place.part != PlanPlace::Part::Committee || place.index != row)
            continue;
        // A fault in a single nomination (item ≥ 0) drops just that nomination. A fault in any
        // list whose name starts with "vald" drops the whole meeting's election, whatever its
        // item.
        if (place.list == u"nomineringar" && place.item >= 0)
            broken.append(place.item);
        else if (place.list.startsWith(u"vald"))
            committee.elected.reset();
    }
    // Sorted and made unique so that each index is removed once; two problems on nomination 3
    // would otherwise remove a second nomination as well. Example: [3, 1, 3] becomes [1, 3].
    std::sort(broken.begin(), broken.end());
    broken.erase(std::unique(broken.begin(), broken.end()), broken.end());
    // Removal runs from the highest index down so that earlier removals do not shift later ones:
    // with [1, 3], index 3 goes first and then 1. An index past the list's end is skipped.
    for (auto item = broken.crbegin(); item != broken.crend(); ++item)
        if (*item < committee.nominations.size())
            committee.nominations.removeAt(*item);
    return committeePersons(plan, row, result);
}

// The persons a count elected, by the ballot group that gave each the first seat (22 § second
// paragraph): the group's label, its vote total and its persons in its list order.
QList<ElectedGroup> electedGroupsOf(const std::optional<Count::ElectionCount>& count)
{
    // A person belongs to the group whose index in the count equals their firstGroup.
    QList<ElectedGroup> groups;
    // An empty optional, a count not made, gives no groups.
    if (!count)
        return groups;
    for (int g = 0; g < count->groups.size(); ++g) {
        const Count::BallotGroup& group = count->groups.at(g);
        ElectedGroup elected{group.label, group.votes, {}};
        // The group's own name order decides the order of its persons; the contains check keeps a
        // name listed or elected twice in only once.
        for (const QString& name : group.names)
            for (const Count::ElectedPerson& person : count->elected)
                if (person.firstGroup == g && person.name == name && !elected.names.contains(name))
                    elected.names.append(name);
        // A group that gave no one a first seat is left out, so there can be fewer groups here
        // than in the count.
        if (!elected.names.isEmpty())
            groups.append(elected);
    }
    return groups;
}

qsizetype personsIn(const QList<ElectedGroup>& groups)
{
    // Groups of 2 and 1 names give 3, the number compared against the committee's seats.
    qsizetype persons = 0;
    for (const ElectedGroup& group : groups)
        persons += group.names.size();
    return persons;
}

} // namespace

void PlanningWindow::showPersons()
{
    const int row = currentCommittee();
    std::optional<CommitteePersons> shown;
    // Persons are worked out only when there is a result holding a computed committee at this row;
    // otherwise the panel gets an empty optional along with the row and the problems.
    if (result_ && row >= 0 && row < result_->committees.size() && result_->committees.at(row))
        shown = personsAsFarAsTheyHold(result_->plan, row, *result_->committees.at(row), problems_);
    persons->showCommittee(row, shown, problems_);
}

void PlanningWindow::countAtMeetingClick()
{
    const int row = currentCommittee();
    // Checked against the plan as edited, not the result, since the count is built from the plan.
    if (row < 0 || row >= plan_.committees.size())
        return;
    const Committee& committee = plan_.committees.at(row);
    // A committee with no members has no proportional election, so there is nothing to count.
    if (committee.members == 0) {
        dialogs_.showInformation(this, QStringLiteral("Nämnden %1 väljer inga ledamöter, så det "
                                                      "finns inget proportionellt val att räkna "
                                                      "(3 §).")
                                           .arg(committee.name));
        return;
    }
    QStringList faults;
    // A problem blocks the count when its reach is anything but Nothing. A problem of reach
    // Nothing blocks only when it lies on this committee's nominations, so a fault in this
    // committee's earlier election does not stop a new count.
    for (const PlanProblem& problem : problems_)
        if (reachOf(problem.place) != ProblemReach::Nothing ||
            (problem.place.part == PlanPlace::Part::Committee && problem.place.index == row &&
             problem.place.list == u"nomineringar"))
            faults.append(problem.text);
    // Only the first fault is named in the message.
    if (!faults.isEmpty()) {
        dialogs_.showInformation(
            this, QStringLiteral("Valet vid sammanträdet kan inte räknas från planen förrän "
                                 "den är rättad: %1")
                      .arg(faults.constFirst()));
        return;
    }

    // The count accepted before, from its file beside the plan; otherwise the count the plan
    // foresees, dated today.
    Count::Meeting meeting = countFromPlan(plan_, committee, QDate::currentDate());
    // Stays empty unless an earlier count file is read; the save dialog then proposes the
    // committee's name with ".nval" in the plan's folder.
    QString countPath;
    if (committee.elected) {
        const QString earlier = inPlanFolder(committee.elected->countFile);
        // A count file that is gone, or one read without a meeting, leaves the count the plan
        // foresees.
        if (QFileInfo::exists(earlier)) {
            const Count::CountFileResult read =
                onFile(earlier, FileAction::Read, [&] { return Count::readCountFile(earlier); });
            if (read.meeting) {
                meeting = *read.meeting;
                countPath = earlier;
            }
        }
    }
    CountDialog dialog(dialogs_, meeting, countPath, this);
    dialog.countFileDialog.fileName =
        countPath.isEmpty() ? inPlanFolder(committee.name + QStringLiteral(".nval")) : countPath;
    dialog.pdfDialog.fileName =
        inPlanFolder(committee.name + QStringLiteral(" protokollsutdrag.pdf"));
    // A cancelled dialog, or one accepted without a counted election, leaves the plan unchanged.
    if (dialog.exec() != QDialog::Accepted || !dialog.countedElection())
        return;

    const CountedElection& counted = *dialog.countedElection();
    MeetingElection elected;
    // Only the file name is stored; inPlanFolder rebuilds its path in the plan's folder when it is
    // read again.
    elected.countFile = QFileInfo(counted.fileName).fileName();
    // A date string that is not ISO gives a null QDate.
    elected.date = QDate::fromString(counted.meeting.date, Qt::ISODate);
    elected.members = electedGroupsOf(dialog.count().members);
    elected.substitutes = electedGroupsOf(dialog.count().substitutes);
    // The plan's committee may have changed its seats meanwhile; the count is taken only for
    // the seats it has.
    Committee& stored = plan_.committees[row];
    // Example: a count that elected 5 members for a committee now holding 4 seats gives 5 > 4, so
    // the message is shown and nothing is stored.
    if (personsIn(elected.members) > stored.members ||
        personsIn(elected.substitutes) > stored.substitutes) {
        dialogs_.showInformation(
            this, QStringLiteral("Valräkningen %1 valde %2 ledamöter och %3 ersättare, men "
                                 "nämnden %4 har %5 och %6 platser. De valda sparas inte i "
                                 "planen.")
                      .arg(elected.countFile)
                      .arg(personsIn(elected.members))
                      .arg(personsIn(elected.substitutes))
                      .arg(stored.name)
                      .arg(stored.members)
                      .arg(stored.substitutes));
        return;
    }
    // Replaces any earlier election of the committee, then marks the plan edited and recalculates
    // it.
    stored.elected = elected;
    planEdited();
    recalculateNow();
}

void PlanningWindow::exportDecisionClick()
{
    // Any problem at all blocks the decision, unlike the count, which passes over problems of
    // other committees whose reach is Nothing.
    if (!problems_.isEmpty()) {
        dialogs_.showInformation(
            this, QStringLiteral("Beslutet kan inte göras förrän planen är rättad: %1")
                      .arg(problems_.constFirst().text));
        return;
    }
    decisionDialog.fileName = inPlanFolder(reportBaseName() + QStringLiteral(" beslut.pdf"));
    if (!executeSaveAskingToReplace(dialogs_, this, decisionDialog))
        return;
    const QString path = decisionDialog.fileName;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The suffix is compared in lower case, so "Beslut.PDF" is written as PDF.
    if (suffix != u"pdf" && suffix != u"odt" && suffix != u"txt") {
        dialogs_.showInformation(
            this, QStringLiteral("Beslutet %1 kan inte sparas: filen ska sluta på .pdf, .odt "
                                 "eller .txt.")
                      .arg(QFileInfo(path).fileName()));
        return;
    }
    const DecisionDocument document = buildDecision(plan_, QDate::currentDate());
    const QByteArray bytes = suffix == u"txt"   ? decisionText(document).toUtf8()
                             : suffix == u"pdf" ? decisionPdf(document)
                                                : decisionOdt(document);
    // Empty bytes from the chosen writer count as a failure, and the error names the file.
    if (bytes.isEmpty())
        throw UserVisibleError(
            QStringLiteral("Beslutet %1 kunde inte göras.").arg(QFileInfo(path).fileName()));
    // The file is written only once its bytes are complete, in a single atomic write.
    onFile(path, FileAction::Save, [&] { writeFileAtomically(path, bytes); });
}
