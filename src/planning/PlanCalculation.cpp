#include "PlanCalculation.h"

#include "LotDrawing.h"

#include <QHash>

#include <algorithm>

namespace Planning {

namespace {

QList<int> mandatesOf(const QList<Group>& groups)
{
    QList<int> mandates;
    mandates.reserve(groups.size());
    for (const Group& group : groups)
        mandates.append(group.mandates);
    return mandates;
}

int groupIndex(const QList<Group>& groups, const QString& name)
{
    for (int i = 0; i < groups.size(); ++i)
        if (groups.at(i).name == name)
            return i;
    return -1;
}

QStringList tiedNames(const ElectionResult& result)
{
    QStringList names;
    if (result.allocation.tie)
        for (const Contender& contender : result.allocation.tie->contenders)
            names.append(result.groups.at(contender.group).name);
    return names;
}

IgnoredDraw::Reason reasonOf(DrawFit fit)
{
    switch (fit) {
    case DrawFit::NoTie:
        return IgnoredDraw::Reason::NoTie;
    case DrawFit::WrongSeatCount:
        return IgnoredDraw::Reason::WrongSeatCount;
    case DrawFit::NotTied:
        return IgnoredDraw::Reason::NotTied;
    case DrawFit::Repeated:
    case DrawFit::Fits:
        break;
    }
    return IgnoredDraw::Reason::Repeated;
}

// The recorded draws of a committee, each used by at most one election and scenario.
class DrawBook
{
public:
    explicit DrawBook(const QList<RecordedDraw>& draws) : draws_(draws), used_(draws.size()) {}

    // Decides the waiting tie of `result` with the first draw recorded for its election and
    // scenario that still fits the tie. The draws before it that do not fit, and those after
    // it, are noted as ignored.
    void apply(ElectionResult& result, QList<IgnoredDraw>& ignored)
    {
        for (qsizetype i = 0; i < draws_.size(); ++i) {
            const RecordedDraw& draw = draws_.at(i);
            if (used_.at(i) || draw.election != result.election || draw.scenario != result.scenario)
                continue;
            used_[i] = true;
            QList<int> winners;
            for (const QString& name : draw.winners)
                winners.append(groupIndex(result.groups, name));
            const DrawFit fit = checkDraw(result.allocation, winners);
            if (fit != DrawFit::Fits) {
                ignored.append(ignoredDraw(draw, reasonOf(fit), result));
                continue;
            }
            result.allocation =
                decideDraw(result.allocation, winners,
                           draw.origin == DrawOrigin::Meeting ? SeatMark::DrawnAtMeeting
                                                              : SeatMark::DrawnByProgram);
            result.decidedBy = draw.origin;
            markRestAsDuplicates(draw, ignored);
            return;
        }
    }

    // The draws that no election took up.
    void reportUnused(const Committee& committee, bool cooperation, QList<IgnoredDraw>& ignored)
    {
        for (qsizetype i = 0; i < draws_.size(); ++i) {
            if (used_.at(i))
                continue;
            const RecordedDraw& draw = draws_.at(i);
            IgnoredDraw::Reason reason = IgnoredDraw::Reason::NoSuchElection;
            if (seatsOf(committee, draw.election) > 0 && !cooperation)
                reason = IgnoredDraw::Reason::NoCooperation;
            ignored.append({draw, reason, {}, 0});
        }
    }

private:
    static IgnoredDraw ignoredDraw(const RecordedDraw& draw, IgnoredDraw::Reason reason,
                                   const ElectionResult& result)
    {
        const int seats = result.allocation.tie ? result.allocation.tie->seatsToDraw : 0;
        return {draw, reason, tiedNames(result), seats};
    }

    void markRestAsDuplicates(const RecordedDraw& applied, QList<IgnoredDraw>& ignored)
    {
        for (qsizetype i = 0; i < draws_.size(); ++i) {
            const RecordedDraw& draw = draws_.at(i);
            if (!used_.at(i) && draw.election == applied.election &&
                draw.scenario == applied.scenario) {
                used_[i] = true;
                ignored.append({draw, IgnoredDraw::Reason::Duplicate, {}, 0});
            }
        }
    }

    const QList<RecordedDraw>& draws_;
    QList<bool> used_;
};

ElectionResult calculateElection(Election election, Scenario scenario, const QList<Group>& groups,
                                 const QList<int>& mandates, int seats, int present)
{
    ElectionResult result;
    result.election = election;
    result.scenario = scenario;
    result.groups = groups;
    result.allocation = allocateDHondt(mandates, seats);
    result.required = requiredForProportionalElection(present, seats);
    return result;
}

// For each party (the groups alone), its group with cooperation.
QList<int> groupOfEachParty(const Plan& plan, const QList<Group>& together)
{
    QHash<QString, int> group;
    for (int g = 0; g < together.size(); ++g)
        for (const QString& party : together.at(g).parties)
            group.insert(party, g);
    QList<int> groups;
    groups.reserve(plan.parties.size());
    for (const PlanParty& party : plan.parties)
        groups.append(group.value(party.abbreviation));
    return groups;
}

// The seats alone and together side by side. The groups alone are the plan's parties in order.
QList<PartyComparison> compare(const ElectionResult& alone, const ElectionResult& together,
                               const QList<int>& groupOfParty)
{
    QList<QList<int>> partiesOfGroup(together.groups.size());
    for (int party = 0; party < alone.groups.size(); ++party)
        partiesOfGroup[groupOfParty.at(party)].append(party);
    QList<SeatRange> groupAlone;
    groupAlone.reserve(together.groups.size());
    for (const QList<int>& parties : partiesOfGroup)
        groupAlone.append(alone.allocation.seats(parties));

    QList<PartyComparison> rows;
    rows.reserve(alone.groups.size());
    for (int party = 0; party < alone.groups.size(); ++party) {
        const int g = groupOfParty.at(party);
        const SeatRange groupTogether = together.allocation.seats(g);
        std::optional<int> difference;
        if (groupTogether.decided() && groupAlone.at(g).decided())
            difference = groupTogether.least - groupAlone.at(g).least;
        rows.append({alone.groups.at(party).name, alone.groups.at(party).mandates,
                     alone.allocation.seats(party), together.groups.at(g).name, groupAlone.at(g),
                     groupTogether, difference});
    }
    return rows;
}

} // namespace

QList<Group> groupsOf(const Plan& plan, Scenario scenario)
{
    QHash<QString, int> cooperationOf;
    if (scenario == Scenario::Cooperation)
        for (int c = 0; c < plan.cooperations.size(); ++c)
            for (const QString& party : plan.cooperations.at(c).parties)
                cooperationOf.insert(party, c);

    QList<Group> groups;
    QHash<int, int> groupOfCooperation;
    for (const PlanParty& party : plan.parties) {
        const auto cooperation = cooperationOf.constFind(party.abbreviation);
        if (cooperation == cooperationOf.constEnd()) {
            groups.append({party.abbreviation, {party.abbreviation}, party.mandates, false});
            continue;
        }
        const auto existing = groupOfCooperation.constFind(*cooperation);
        if (existing == groupOfCooperation.constEnd()) {
            groupOfCooperation.insert(*cooperation, static_cast<int>(groups.size()));
            groups.append({plan.cooperations.at(*cooperation).name,
                           {party.abbreviation},
                           party.mandates,
                           true});
        } else {
            Group& group = groups[*existing];
            group.parties.append(party.abbreviation);
            group.mandates += party.mandates;
        }
    }
    return groups;
}

bool hasCooperation(const Plan& plan)
{
    return !plan.cooperations.isEmpty();
}

int requiredForProportionalElection(int present, int seats)
{
    return (present + seats) / (seats + 1);
}

PlanResult calculatePlan(const Plan& plan)
{
    PlanResult result;
    const bool cooperation = hasCooperation(plan);
    result.groupsAlone = groupsOf(plan, Scenario::Alone);
    if (cooperation)
        result.groupsTogether = groupsOf(plan, Scenario::Cooperation);
    const QList<int> mandatesAlone = mandatesOf(result.groupsAlone);
    const QList<int> mandatesTogether = mandatesOf(result.groupsTogether);
    const QList<int> groupOfParty = groupOfEachParty(plan, result.groupsTogether);

    result.committees.reserve(plan.committees.size());
    for (const Committee& committee : plan.committees) {
        CommitteeResult committeeResult;
        committeeResult.elections.reserve(2);
        committeeResult.name = committee.name;
        committeeResult.members = committee.members;
        committeeResult.substitutes = committee.substitutes;
        committeeResult.present = presentMembers(plan, committee);
        DrawBook draws(committee.draws);

        for (Election election : {Election::Members, Election::Substitutes}) {
            const int seats = seatsOf(committee, election);
            if (seats <= 0)
                continue;
            ElectionOutcome outcome;
            outcome.election = election;
            outcome.seatCount = seats;
            outcome.required = requiredForProportionalElection(committeeResult.present, seats);
            outcome.alone = calculateElection(election, Scenario::Alone, result.groupsAlone,
                                              mandatesAlone, seats, committeeResult.present);
            draws.apply(outcome.alone, committeeResult.ignoredDraws);
            if (cooperation) {
                outcome.together =
                    calculateElection(election, Scenario::Cooperation, result.groupsTogether,
                                      mandatesTogether, seats, committeeResult.present);
                draws.apply(*outcome.together, committeeResult.ignoredDraws);
                outcome.comparison = compare(outcome.alone, *outcome.together, groupOfParty);
            }
            committeeResult.elections.append(std::move(outcome));
        }
        draws.reportUnused(committee, cooperation, committeeResult.ignoredDraws);
        result.committees.append(std::move(committeeResult));
    }
    return result;
}

std::optional<PartialPlanResult> calculateWhatHolds(const Plan& plan,
                                                    const QList<PlanProblem>& problems)
{
    PartialPlanResult partial;
    partial.plan = plan;
    partial.committees.resize(plan.committees.size());
    partial.committeeProblems.resize(plan.committees.size());
    for (const PlanProblem& problem : problems) {
        switch (reachOf(problem.place)) {
        case ProblemReach::Nothing:
            break;
        case ProblemReach::Council:
            return std::nullopt;
        case ProblemReach::Cooperations:
            partial.cooperationProblems.append(problem.text);
            break;
        case ProblemReach::Committee:
            partial.committeeProblems[problem.place.index].append(problem.text);
            break;
        }
    }
    if (!partial.cooperationProblems.isEmpty()) {
        partial.plan.cooperations.clear();
        for (Committee& committee : partial.plan.committees)
            committee.draws.removeIf(
                [](const RecordedDraw& draw) { return draw.scenario == Scenario::Cooperation; });
    }
    Plan calculated = partial.plan;
    calculated.committees.clear();
    QList<int> rows;
    for (qsizetype i = 0; i < partial.plan.committees.size(); ++i) {
        if (!partial.committeeProblems.at(i).isEmpty())
            continue;
        calculated.committees.append(partial.plan.committees.at(i));
        rows.append(static_cast<int>(i));
    }
    PlanResult result = calculatePlan(calculated);
    partial.groupsAlone = std::move(result.groupsAlone);
    partial.groupsTogether = std::move(result.groupsTogether);
    for (qsizetype k = 0; k < rows.size(); ++k)
        partial.committees[rows.at(k)] = std::move(result.committees[k]);
    return partial;
}

std::optional<RecordedDraw> drawByProgram(const ElectionResult& result, LotGenerator& generator)
{
    if (result.allocation.status != AllocationStatus::AwaitingDraw)
        return std::nullopt;
    const Tie& tie = *result.allocation.tie;
    QList<Contender> remaining = tie.contenders;
    RecordedDraw draw;
    draw.election = result.election;
    draw.scenario = result.scenario;
    draw.origin = DrawOrigin::Program;
    generator.reseed();
    draw.seed = generator.seed();
    for (int seat = 0; seat < tie.seatsToDraw; ++seat) {
        const int pick = generator.pick(static_cast<int>(remaining.size()) - 1);
        draw.winners.append(result.groups.at(remaining.takeAt(pick).group).name);
    }
    return draw;
}

} // namespace Planning
