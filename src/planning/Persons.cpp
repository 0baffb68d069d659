#include "Persons.h"

#include "Count.h"
#include "JoinedNames.h"
#include "Names.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>

namespace Planning {

namespace {

// The proposal fills a group's seats from its list; a seat its list has no name for stays
// unfilled, as the group's own (the proposal's reading of a short list). The count at the meeting
// would instead pass the group over once its names run out (20 §). To count the proposal with
// the meeting's engine, each list is padded to the seats with stand-ins for "no name", names
// that no real name can be (a control character: Names::nameFault refuses it).
const QChar StandInMark(0x1);

QString standIn(int group, int seat)
{
    return QStringLiteral("%1%2.%3").arg(StandInMark).arg(group).arg(seat);
}

bool isStandIn(const QString& name)
{
    return name.startsWith(StandInMark);
}

// The work (as the count engine measures it) that the looks at the outcomes of one plan's
// proposal may take together where names stand on several lists: under half a second.
constexpr qint64 MaxProposalWork = 4000000;

// What the counts of one plan's proposal share.
struct Work
{
    ChanceMethod method = ChanceMethod::Allocation;
    qint64 left = MaxProposalWork;
};

// Whether every name of the ballots is on one list once: then each seat elects the next name of
// its group, and a draw's chances follow from the allocation alone.
bool namesApart(const Count::Election& ballots)
{
    QSet<QString> seen;
    for (const Count::BallotLine& line : ballots.ballots)
        for (const Count::BallotName& name : line.names) {
            if (seen.contains(name.name))
                return false;
            seen.insert(name.name);
        }
    return true;
}

// The chances of a count that waits for a lot where no name is shared (namesApart): those
// elected before the lot are elected in every outcome, and the r seats left go one each to r
// of the t tied groups, each with the chance r / t, to the next name of its list. In group
// order and list position, as the engine gives them.
Count::Chances chancesApart(const Count::ElectionCount& count)
{
    const Count::Tie* tie = count.pendingTie();
    Count::Chances chances;
    chances.computed = true;
    const auto left = static_cast<quint64>(count.seats - count.elected.size());
    const Count::Ratio share(Count::Natural(left), Count::Natural(quint64(tie->groups.size())));
    for (int g = 0; g < count.groups.size(); ++g) {
        int seats = 0;
        for (const Count::ElectedPerson& person : count.elected)
            if (person.firstGroup == g)
                ++seats;
        const QStringList& names = count.groups.at(g).names;
        for (int n = 0; n < seats && n < names.size(); ++n)
            chances.persons.append({names.at(n), g, Count::Ratio(1)});
        if (tie->groups.contains(g) && seats < names.size())
            chances.persons.append({names.at(seats), g, share});
    }
    return chances;
}

QString quoted(const QString& name)
{
    return QStringLiteral("\u201d%1\u201d").arg(name);
}

QString electionWords(Election election)
{
    return election == Election::Members ? QStringLiteral("ledamöter")
                                         : QStringLiteral("ersättare");
}

Count::ElectionKind kindOf(Election election)
{
    return election == Election::Members ? Count::ElectionKind::Members
                                         : Count::ElectionKind::Substitutes;
}

const ElectionResult* resultOf(const CommitteeResult& result, Election election, Scenario scenario)
{
    for (const ElectionOutcome& outcome : result.elections)
        if (outcome.election == election)
            return scenario == Scenario::Cooperation && outcome.together ? &*outcome.together
                                                                         : &outcome.alone;
    return nullptr;
}

// One election's ballots: a line per group with mandates, its names (padded with stand-ins to
// the seats when `padded`) and its mandates as the number of ballots.
Count::Election ballotsOf(const Committee& committee, Election election, const QList<Group>& groups,
                          bool padded)
{
    Count::Election ballots;
    ballots.seats = seatsOf(committee, election);
    for (int g = 0; g < groups.size(); ++g) {
        const Group& group = groups.at(g);
        if (group.mandates == 0)
            continue;
        Count::BallotLine line;
        line.label = group.name;
        line.count = group.mandates;
        if (const Nomination* nomination = nominationOf(committee, group.name, election))
            for (const QString& name : nomination->names)
                line.names.append({name, std::nullopt});
        for (int seat = static_cast<int>(line.names.size()); padded && seat < ballots.seats; ++seat)
            line.names.append({standIn(g, seat), std::nullopt});
        ballots.ballots.append(line);
    }
    return ballots;
}

// The count with the plan's recorded draw (its winners in seat order) made at the ties that
// wait for one, as long as each winner is among the tied groups.
Count::ElectionCount countWithDraw(Count::Election ballots, Election election,
                                   std::optional<int> present, const QStringList& winners,
                                   Work& work)
{
    Count::Exploring exploring;
    exploring.outcomes = work.method == ChanceMethod::Outcomes || !namesApart(ballots);
    if (work.method == ChanceMethod::Allocation)
        exploring.sharedWork = &work.left;
    const auto count = [&] {
        Count::ElectionCount counted = Count::countElection(
            ballots, kindOf(election), Count::SurplusReading::Written, present, exploring);
        if (!exploring.outcomes && counted.pendingTie())
            counted.chances = chancesApart(counted);
        return counted;
    };
    Count::ElectionCount counted = count();
    for (const QString& winner : winners) {
        const Count::Tie* tie = counted.pendingTie();
        if (!tie)
            break;
        Count::RecordedDraw draw;
        draw.round = tie->round;
        draw.number = tie->number;
        for (const int g : tie->groups) {
            draw.between.append(counted.groups.at(g).name());
            if (counted.groups.at(g).label == winner)
                draw.winner = counted.groups.at(g).name();
        }
        if (draw.winner.isEmpty())
            break;
        ballots.draws.append(draw);
        counted = count();
    }
    return counted;
}

QStringList recordedWinners(const Committee& committee, const ElectionResult& result)
{
    if (!result.decidedBy)
        return {};
    for (const RecordedDraw& draw : committee.draws)
        if (draw.election == result.election && draw.scenario == result.scenario)
            return draw.winners;
    return {};
}

QString groupOf(const Count::ElectionCount& count, int group)
{
    return group >= 0 && group < count.groups.size() ? count.groups.at(group).label : QString();
}

// The persons a count elects, the stand-ins as unfilled seats of their group.
ElectedPersons electedOf(const Count::ElectionCount& count, Election election)
{
    ElectedPersons persons;
    persons.election = election;
    persons.seats = count.seats;
    QList<UnfilledSeats> unfilled;
    const auto addUnfilled = [&persons](const QString& group) {
        for (UnfilledSeats& seats : persons.unfilled)
            if (seats.group == group) {
                ++seats.seats;
                return;
            }
        persons.unfilled.append({group, 1});
    };
    if (count.status == Count::CountStatus::Decided || !count.chances.computed) {
        persons.pending = count.status != Count::CountStatus::Decided;
        for (const Count::ElectedPerson& person : count.elected) {
            const QString group = groupOf(count, person.firstGroup);
            if (isStandIn(person.name))
                addUnfilled(group);
            else
                persons.elected.append({person.name, group});
        }
        for (int seat = 0; seat < count.unfilled; ++seat)
            addUnfilled(QString());
        return persons;
    }
    persons.pending = true;
    // Elected in every outcome first (chance 1), in group order and list position as the
    // chances list them; then each possible person, the stand-ins of a group as one.
    QHash<QString, int> standInChance; // group, to its index in the chances
    for (const Count::PersonChance& chance : count.chances.persons) {
        const QString group = groupOf(count, chance.firstGroup);
        const bool sure = chance.probability == Count::Ratio(1);
        if (isStandIn(chance.name)) {
            if (sure) {
                addUnfilled(group);
            } else if (standInChance.contains(group)) {
                PersonChance& sum = persons.chances[standInChance.value(group)];
                sum.probability = sum.probability + chance.probability;
            } else {
                standInChance.insert(group, static_cast<int>(persons.chances.size()));
                persons.chances.append({QString(), group, chance.probability});
            }
        } else if (sure) {
            persons.elected.append({chance.name, group});
        } else {
            persons.chances.append({chance.name, group, chance.probability});
        }
    }
    return persons;
}

// The names elected under `count` but not under `other` (which may wait for a draw: then only
// its sure persons count).
QStringList electedOnlyIn(const Count::ElectionCount& count, const Count::ElectionCount& other)
{
    QSet<QString> otherNames;
    for (const SeatedPerson& person : electedOf(other, Election::Members).elected)
        otherNames.insert(person.name);
    QStringList only;
    for (const SeatedPerson& person : electedOf(count, Election::Members).elected)
        if (!otherNames.contains(person.name))
            only.append(QStringLiteral("%1 (%2)").arg(person.name, person.group));
    return only;
}

struct CountedElection
{
    Count::ElectionCount padded;
    ElectedPersons persons;
};

std::optional<CountedElection> countProposal(const Plan& plan, const Committee& committee,
                                             const CommitteeResult& result, Election election,
                                             Scenario scenario, QStringList& warnings, Work& work)
{
    const ElectionResult* calculated = resultOf(result, election, scenario);
    if (!calculated || seatsOf(committee, election) == 0)
        return std::nullopt;
    const QList<Group>& groups = calculated->groups;
    const std::optional<int> present = presentMembers(plan, committee);
    const QStringList winners = recordedWinners(committee, *calculated);
    CountedElection counted;
    counted.padded = countWithDraw(ballotsOf(committee, election, groups, true), election, present,
                                   winners, work);
    counted.persons = electedOf(counted.padded, election);

    bool short_ = false;
    for (int g = 0; g < groups.size(); ++g) {
        const int most = calculated->allocation.seats(g).most;
        const Nomination* nomination = nominationOf(committee, groups.at(g).name, election);
        const int listed = nomination ? static_cast<int>(nomination->names.size()) : 0;
        if (listed >= most)
            continue;
        short_ = true;
        const int open = most - listed;
        warnings.append(
            QStringLiteral("%1 har %2 till %3 men kan få %4; %5 i förslaget.")
                .arg(quoted(groups.at(g).name),
                     listed == 0 ? QStringLiteral("inga namn nominerade")
                                 : QStringLiteral("nominerat %1 namn").arg(listed),
                     election == Election::Members ? QStringLiteral("ledamöterna")
                                                   : QStringLiteral("ersättarna"),
                     most == 1 ? QStringLiteral("1 plats") : QStringLiteral("%1 platser").arg(most),
                     open == 1 ? QStringLiteral("1 plats står obesatt")
                               : QStringLiteral("%1 platser står obesatta").arg(open)));
    }
    if (short_) {
        // What the count at the meeting gives with the same lists: 20 § passes a group over once
        // its names run out, so its seats go to other groups.
        const Count::ElectionCount meeting = countWithDraw(
            ballotsOf(committee, election, groups, false), election, present, winners, work);
        const QStringList also = electedOnlyIn(meeting, counted.padded);
        if (!also.isEmpty())
            warnings.append(QStringLiteral("Räknas valet av %1 vid sammanträdet med dessa listor "
                                           "går de obesatta platserna till andra grupper "
                                           "(20 §): %2 blir också %3.")
                                .arg(election == Election::Members ? QStringLiteral("ledamöter")
                                                                   : QStringLiteral("ersättare"),
                                     joinedNames(also),
                                     also.size() == 1 ? (election == Election::Members
                                                             ? QStringLiteral("ledamot")
                                                             : QStringLiteral("ersättare"))
                                                      : electionWords(election)));
    }
    if (counted.persons.pending && !counted.padded.chances.computed) {
        const Count::Tie* tie = counted.padded.pendingTie();
        // Once the plan's other counts have used its bound, the count's own words (that its
        // lots can fall in more ways than the program goes through) would not be the reason.
        warnings.append(work.left > 0 || !tie
                            ? counted.padded.chances.message
                            : QStringLiteral("Sannolikheterna har inte räknats ut: planens "
                                             "lottningar kan tillsammans falla på fler sätt än "
                                             "programmet går igenom. Gör lottningen i omgång %1 "
                                             "och räkna igen.")
                                  .arg(tie->round));
    }
    return counted;
}

QList<SubstituteOrder> orderByGroup(const QList<SeatedPerson>& members,
                                    const std::function<QList<SeatedPerson>(int)>& orderFor)
{
    QList<SubstituteOrder> orders;
    for (int m = 0; m < members.size(); ++m) {
        const SeatedPerson& member = members.at(m);
        auto found = std::find_if(orders.begin(), orders.end(), [&](const SubstituteOrder& o) {
            return o.memberGroup == member.group;
        });
        if (found == orders.end()) {
            orders.append({member.group, {}, orderFor(m)});
            found = orders.end() - 1;
        }
        found->members.append(member.name);
    }
    return orders;
}

// 22 § from the persons elected at the meeting: the same label first, then by falling vote
// total (equal totals in the stored order), each group's substitutes in its list order.
QList<SeatedPerson> meetingOrder(const QString& memberGroup, const QList<ElectedGroup>& groups)
{
    QList<const ElectedGroup*> sorted;
    for (const ElectedGroup& group : groups)
        sorted.append(&group);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&memberGroup](const ElectedGroup* a, const ElectedGroup* b) {
                         const bool sameA = a->group == memberGroup;
                         const bool sameB = b->group == memberGroup;
                         if (sameA != sameB)
                             return sameA;
                         return a->votes > b->votes;
                     });
    QList<SeatedPerson> order;
    for (const ElectedGroup* group : sorted)
        for (const QString& name : group->names)
            order.append({name, group->group});
    return order;
}

ElectedPersons meetingPersons(const QList<ElectedGroup>& groups, Election election, int seats)
{
    ElectedPersons persons;
    persons.election = election;
    persons.seats = seats;
    for (const ElectedGroup& group : groups)
        for (const QString& name : group.names)
            persons.elected.append({name, group.group});
    const int open = seats - static_cast<int>(persons.elected.size());
    if (open > 0)
        persons.unfilled.append({QString(), open});
    return persons;
}

CommitteePersons atMeeting(const Committee& committee)
{
    const MeetingElection& elected = *committee.elected;
    CommitteePersons persons;
    persons.committee = committee.name;
    persons.atMeeting = true;
    persons.countFile = elected.countFile;
    persons.date = elected.date;
    if (committee.members > 0)
        persons.members = meetingPersons(elected.members, Election::Members, committee.members);
    if (committee.substitutes > 0)
        persons.substitutes =
            meetingPersons(elected.substitutes, Election::Substitutes, committee.substitutes);
    if (persons.members && persons.substitutes)
        persons.substituteOrder = orderByGroup(persons.members->elected, [&](int m) {
            return meetingOrder(persons.members->elected.at(m).group, elected.substitutes);
        });
    return persons;
}

void warnOfChairs(const Committee& committee, CommitteePersons& persons)
{
    QSet<QString> members;
    if (persons.members)
        for (const SeatedPerson& person : persons.members->elected)
            members.insert(person.name);
    QStringList chosen;
    if (!committee.chair.isEmpty())
        chosen.append(committee.chair);
    chosen += committee.viceChairs;
    for (int c = 0; c < chosen.size(); ++c)
        if (!members.contains(chosen.at(c)))
            persons.warnings.append(QStringLiteral("%1 %2 blir inte ledamot i förslaget%3.")
                                        .arg(c == 0 && !committee.chair.isEmpty()
                                                 ? QStringLiteral("Ordföranden")
                                                 : QStringLiteral("Vice ordförande"),
                                             quoted(chosen.at(c)),
                                             persons.members && persons.members->pending
                                                 ? QStringLiteral(" om inte lottningen väljer hen")
                                                 : QString()));
}

CommitteePersons personsOf(const Plan& plan, int index, const CommitteeResult& result, Work& work)
{
    const Committee& committee = plan.committees.at(index);
    if (committee.elected)
        return atMeeting(committee);
    CommitteePersons persons;
    persons.committee = committee.name;
    persons.scenario = scenarioOf(plan, committee);
    const auto members = countProposal(plan, committee, result, Election::Members, persons.scenario,
                                       persons.warnings, work);
    const auto substitutes = countProposal(plan, committee, result, Election::Substitutes,
                                           persons.scenario, persons.warnings, work);
    if (members)
        persons.members = members->persons;
    if (substitutes)
        persons.substitutes = substitutes->persons;
    if (members && substitutes) {
        persons.orderProvisional = members->persons.pending || substitutes->persons.pending;
        const QList<Count::SubstituteOrder> orders =
            Count::substituteOrder(members->padded, substitutes->padded);
        QList<SeatedPerson> seatedMembers;
        QList<QList<SeatedPerson>> seatedOrders;
        for (const Count::SubstituteOrder& order : orders) {
            if (isStandIn(order.member))
                continue;
            seatedMembers.append({order.member, groupOf(members->padded, order.memberGroup)});
            QList<SeatedPerson> seated;
            for (const Count::SubstituteEntry& entry : order.order)
                if (!isStandIn(entry.name))
                    seated.append({entry.name, groupOf(substitutes->padded, entry.group)});
            seatedOrders.append(seated);
        }
        persons.substituteOrder =
            orderByGroup(seatedMembers, [&seatedOrders](int m) { return seatedOrders.at(m); });
    }
    warnOfChairs(committee, persons);
    return persons;
}

} // namespace

CommitteePersons committeePersons(const Plan& plan, int index, const CommitteeResult& result,
                                  ChanceMethod method)
{
    Work work{method};
    return personsOf(plan, index, result, work);
}

QList<CommitteePersons> planPersons(const Plan& plan, const PlanResult& result, ChanceMethod method)
{
    Work work{method};
    QList<CommitteePersons> persons;
    for (int c = 0; c < plan.committees.size(); ++c)
        persons.append(personsOf(plan, c, result.committees.at(c), work));
    return persons;
}

namespace {

QList<ElectedGroup> electedGroupsOf(const Count::ElectionCount& count)
{
    QList<ElectedGroup> groups;
    for (int g = 0; g < count.groups.size(); ++g) {
        const Count::BallotGroup& group = count.groups.at(g);
        ElectedGroup elected{group.label, group.votes, {}};
        for (const QString& name : group.names)
            for (const Count::ElectedPerson& person : count.elected)
                if (person.firstGroup == g && person.name == name && !elected.names.contains(name))
                    elected.names.append(name);
        if (!elected.names.isEmpty())
            groups.append(elected);
    }
    return groups;
}

} // namespace

std::optional<MeetingElection> electedAtMeeting(const Count::MeetingCount& count,
                                                const QString& countFile, const QDate& date)
{
    if (count.refused)
        return std::nullopt;
    MeetingElection elected;
    elected.countFile = countFile;
    elected.date = date;
    for (const auto* election : {&count.members, &count.substitutes}) {
        if (!*election)
            continue;
        if ((*election)->status != Count::CountStatus::Decided)
            return std::nullopt;
        (election == &count.members ? elected.members : elected.substitutes) =
            electedGroupsOf(**election);
    }
    return elected;
}

Count::Meeting countFromPlan(const Plan& plan, const Committee& committee, const QDate& date)
{
    Count::Meeting meeting;
    meeting.body = QStringLiteral("Kommunfullmäktige");
    meeting.committee = committee.name;
    meeting.date = date.toString(Qt::ISODate);
    const QList<Group> groups = groupsOf(plan, scenarioOf(plan, committee));
    if (committee.members > 0)
        meeting.members = ballotsOf(committee, Election::Members, groups, false);
    if (committee.substitutes > 0)
        meeting.substitutes = ballotsOf(committee, Election::Substitutes, groups, false);
    // Every mandate votes for its group; with fewer members present than that, which of them
    // are absent is not known, and a count with more ballots than members present is no count.
    // The members present are then left for the secretary to enter (countFromPlan's caller
    // says so).
    if (presentMembers(plan, committee) >= totalMandates(plan))
        meeting.present = presentMembers(plan, committee);
    return meeting;
}

} // namespace Planning
