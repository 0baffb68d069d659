#pragma once

#include "ExactDHondt.h"
#include "Plan.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class LotGenerator;

namespace Planning {

// A party alone, or a cooperation's parties with their mandates added up: one party in the
// calculation.
struct Group
{
    QString name;        // the party's abbreviation, or the cooperation's name
    QStringList parties; // its parties, in the order of the plan's parties
    int mandates = 0;
    bool cooperation = false;
};

// The groups of a scenario. Alone: every party. Cooperation: each cooperation's parties as one
// group, at the place of its first party; the other parties alone.
QList<Group> groupsOf(const Plan& plan, Scenario scenario);

// Whether the plan has a cooperation scenario at all.
bool hasCooperation(const Plan& plan);

// The members who must ask for a proportional election: the members present divided by one
// more than the seats, a fraction rounded up.
int requiredForProportionalElection(int present, int seats);

// One election (members or substitutes) of a committee in one scenario.
struct ElectionResult
{
    Election election = Election::Members;
    Scenario scenario = Scenario::Alone;
    QList<Group> groups;
    ExactDHondt allocation;
    // Set when a recorded draw decided the tie for the last seats.
    std::optional<DrawOrigin> decidedBy;
    int required = 0; // members who must ask for a proportional election

    // Whether the group's mandates alone reach the demand for a proportional election.
    bool canDemand(int group) const { return groups.at(group).mandates >= required; }
};

// A party's seats alone beside the seats of its group with cooperation.
struct PartyComparison
{
    QString party;
    int mandates = 0;
    SeatRange alone;         // the party alone
    QString group;           // its group with cooperation: a cooperation, or the party itself
    SeatRange groupAlone;    // the group's parties alone, added up
    SeatRange groupTogether; // the group with cooperation
    // What the cooperation changes for the group as a whole, once no draw leaves it open.
    std::optional<int> difference;
};

struct ElectionOutcome
{
    Election election = Election::Members;
    int seatCount = 0;
    int required = 0;
    ElectionResult alone;
    std::optional<ElectionResult> together; // when the plan has cooperations
    QList<PartyComparison> comparison;      // per party, when the plan has cooperations
};

// A recorded draw that the calculation does not use, and why.
struct IgnoredDraw
{
    enum class Reason {
        NoSuchElection, // the committee elects no members, or no substitutes
        NoCooperation,  // the plan has no cooperation any more
        Duplicate,      // another draw for the same election and scenario came first
        NoTie,          // the calculation no longer ends in a tie
        WrongSeatCount, // the tie is for another number of seats
        NotTied,        // a winner is not among the tied groups
        Repeated,       // a group won two seats of the drawing
    };
    RecordedDraw draw;
    Reason reason = Reason::NoTie;
    QStringList tiedGroups; // the tie now, for the message
    int seatsToDraw = 0;
};

struct CommitteeResult
{
    QString name;
    int members = 0;
    int substitutes = 0;
    int present = 0;
    QList<ElectionOutcome> elections; // members, then substitutes; none for 0 seats
    QList<IgnoredDraw> ignoredDraws;
};

struct PlanResult
{
    QList<Group> groupsAlone;
    QList<Group> groupsTogether; // empty when the plan has no cooperation
    QList<CommitteeResult> committees;
};

// The whole plan, committee by committee. The plan must keep the rules of validatePlan.
PlanResult calculatePlan(const Plan& plan);

// A plan that breaks rules, calculated as far as its problems allow (each problem's reach):
// every committee that no problem touches, with cooperation only while every cooperation keeps
// the rules.
struct PartialPlanResult
{
    // The plan as calculated, committee for committee as the plan's: without its cooperations
    // (and their draws) while one of them breaks a rule.
    Plan plan;
    QList<Group> groupsAlone;
    QList<Group> groupsTogether;
    QList<std::optional<CommitteeResult>> committees; // none where a problem touches it
    QList<QStringList> committeeProblems;             // per committee: why it has none
    QStringList cooperationProblems;                  // why the seats with cooperation are left out
};

// Nothing when a problem touches the council, on which every committee's seats rest.
std::optional<PartialPlanResult> calculateWhatHolds(const Plan& plan,
                                                    const QList<PlanProblem>& problems);

// A drawing of lots by this program for the seats that wait for one, as a draw to record in
// the committee: the winners picked uniformly among the tied groups, at most one seat each,
// and the seed they were picked with. Nothing when no draw waits.
std::optional<RecordedDraw> drawByProgram(const ElectionResult& result, LotGenerator& generator);

} // namespace Planning
