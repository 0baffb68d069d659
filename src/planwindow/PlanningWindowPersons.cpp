// The planning window's persons: the tab of the chosen committee's nominations and those they
// elect.

#include "PersonsPanel.h"
#include "PlanningWindow.h"

#include <algorithm>

using namespace Planning;

namespace {

// The committee's persons as far as its rules hold: a list that breaks one (a name twice, a
// group that does not nominate) and a meeting's election that does are left out, so that the
// rest still shows; the panel marks them.
CommitteePersons personsAsFarAsTheyHold(Plan plan, int row, const CommitteeResult& result,
                                        const QList<PlanProblem>& problems)
{
    Committee& committee = plan.committees[row];
    QList<int> broken;
    for (const PlanProblem& problem : problems) {
        const PlanPlace& place = problem.place;
        if (place.part != PlanPlace::Part::Committee || place.index != row)
            continue;
        if (place.list == u"nomineringar" && place.item >= 0)
            broken.append(place.item);
        else if (place.list.startsWith(u"vald"))
            committee.elected.reset();
    }
    std::sort(broken.begin(), broken.end());
    broken.erase(std::unique(broken.begin(), broken.end()), broken.end());
    for (auto item = broken.crbegin(); item != broken.crend(); ++item)
        if (*item < committee.nominations.size())
            committee.nominations.removeAt(*item);
    return committeePersons(plan, row, result);
}

} // namespace

void PlanningWindow::showPersons()
{
    const int row = currentCommittee();
    std::optional<CommitteePersons> shown;
    if (result_ && row >= 0 && row < result_->committees.size() && result_->committees.at(row))
        shown = personsAsFarAsTheyHold(result_->plan, row, *result_->committees.at(row), problems_);
    persons->showCommittee(row, shown, problems_);
}
