#pragma once

#include "Ballots.h"
#include "Count.h"
#include "Exact.h"
#include "PlanCalculation.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// From seats to persons: who a committee's nominations elect, in the case that applies, and the
// order in which the substitutes serve. The proposal is counted by the engine of the count at
// the meeting (src/count), one ballot group per group with its names and its mandates as vote
// total: the result the meeting's count gives when every member votes for their group.
namespace Planning {

struct SeatedPerson
{
    QString name;
    QString group; // the group that gave the first seat: a party's abbreviation, a cooperation's
                   // name, or at the meeting a ballot group's label

    friend bool operator==(const SeatedPerson&, const SeatedPerson&) = default;
};

// A person a pending draw may elect, with the chance under a fair lot.
struct PersonChance
{
    QString name;
    QString group;
    Count::Ratio probability;
};

// A group's seats that its list is too short to fill.
struct UnfilledSeats
{
    QString group;
    int seats = 0;
};

struct ElectedPersons
{
    Election election = Election::Members;
    int seats = 0;
    // Those elected whatever a pending draw gives: in the order the count elected them, or at
    // the meeting as the count gave them, group by group.
    QList<SeatedPerson> elected;
    QList<UnfilledSeats> unfilled; // seats of a group whose list has no name left for them
    bool pending = false;          // a draw waits for the last seats
    QList<PersonChance> chances;   // while pending: every person a draw may elect
};

// 22 §: the substitutes' order for the members of one group (it depends only on the member's
// first group): the substitutes of the same group first, then the other groups by falling vote
// total, each group's substitutes in its list order.
struct SubstituteOrder
{
    QString memberGroup;
    QStringList members; // the members elected from the group
    QList<SeatedPerson> order;
};

struct CommitteePersons
{
    QString committee;
    bool atMeeting = false; // the persons elected at the meeting ("vald"), not the proposal
    Scenario scenario = Scenario::Alone;
    QString countFile;                         // at the meeting
    QDate date;                                // at the meeting, when given
    std::optional<ElectedPersons> members;     // when the committee elects members
    std::optional<ElectedPersons> substitutes; // when it elects substitutes
    QList<SubstituteOrder> substituteOrder;    // when it elects both
    bool orderProvisional = false;             // an election waits for a draw
    // What the proposal cannot do as the plan says, in Swedish: a list too short for the seats
    // its group may get (the seats stay unfilled, and what the meeting's count would give
    // instead), a chair or vice-chair the proposal does not elect, a draw's chances not shown.
    QStringList warnings;
};

// How the chances of a pending draw are found.
enum class ChanceMethod {
    // Where no name stands on two of an election's lists (nor twice on one), in closed form as
    // the allocation gives them: each of the t tied groups wins one of the r seats drawn with
    // the chance r / t, and with it the next name of its list; the count engine only counts up
    // to the draw. Elsewhere the engine goes through the outcomes, within a bound of work.
    Allocation,
    // The engine goes through the outcomes of every election (what the closed form must equal).
    Outcomes,
};

// The persons of the committee at `index`; `result` is its calculation (calculatePlan). The
// plan keeps the rules of validatePlan.
CommitteePersons committeePersons(const Plan& plan, int index, const CommitteeResult& result,
                                  ChanceMethod method = ChanceMethod::Allocation);

// Every committee's persons, in the plan's order. The committees share one bound of work for
// going through outcomes, so that a whole plan's persons take no longer than one committee's.
QList<CommitteePersons> planPersons(const Plan& plan, const PlanResult& result,
                                    ChanceMethod method = ChanceMethod::Allocation);

// The count at the meeting as the plan foresees it, for the secretary to adjust to the ballots
// handed in: the committee's elections with one ballot line per group of the case that applies
// (its nominated names, its mandates as the number of ballots), the members present, the
// electing body and the meeting's date. When the plan has fewer members present than mandates,
// the count has no members present: which members are absent is not known, so the ballots
// stay the mandates and the secretary enters both.
Count::Meeting countFromPlan(const Plan& plan, const Committee& committee, const QDate& date);

// The persons an accepted count elected, to store as the committee's "vald": per ballot group
// that gave a first seat (22 § second paragraph), its label, its vote total and those persons in
// its list order; `countFile` is the count file's name. Nothing while an election of the count
// waits for a draw, or when the count is refused.
std::optional<MeetingElection> electedAtMeeting(const Count::MeetingCount& count,
                                                const QString& countFile, const QDate& date);

} // namespace Planning
