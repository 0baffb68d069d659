#pragma once

#include "Ballots.h"
#include "Exact.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <iterator>
#include <memory>
#include <optional>

// The count of a proportional election at a meeting, as the act (2022:629) counts it: ballot
// groups (14–15 §§), the seats one at a time by comparison numbers with the 1/k rule (16–18 §§),
// repeat assignments and exhausted groups (19–20 §§), lots (21 §) and the order in which the
// substitutes serve (22 §). Everything comes back as values; Swedish texts are ready for the
// report. Where the act is unclear the count applies a named reading, says so, and shows what
// the other reading gives when that differs.
namespace Count {

// 2 §: the number of voters whose request makes the election proportional,
// ceil(present / (seats + 1)).
int proportionalThreshold(int present, int seats);

// What became of a name on a ballot line.
enum class NameStatus {
    Counted,
    NotCounted, // 10 § first paragraph, for the line's reason
    Surplus,    // 10 § second paragraph: beyond the number to be elected
};

struct LineName
{
    QString name;
    NameStatus status = NameStatus::Counted;
    std::optional<NameReason> reason; // for NotCounted
};

// A ballot line as counted: its names' fate and the group it belongs to.
struct CountedLine
{
    int group = -1; // index into ElectionCount::groups
    QList<LineName> names;
};

// 14–15 §§: the valid ballots with the same label and the same counted names in the same order.
// Groups are numbered in the order of their first ballot line.
struct BallotGroup
{
    QString label;
    int labelNumber = 0; // 1.. among the groups that share the label; 0 when the label is alone
    QStringList names;   // the name list (15 §): the counted names in order
    qint64 votes = 0;    // the vote total: the number of its ballots
    QList<int> lines;    // its ballot lines, indexes into Election::ballots

    // "S", or "S (2)" where several groups share the label.
    QString name() const;
};

// A group at the start of a round.
struct Standing
{
    int assignments = 0; // seats given to it so far, each using one name of its list
    Ratio counted; // its seats as 18 § counts them (1/k for a person given seats by k groups)
    Ratio number;  // its comparison number: votes / (counted + 1)
    bool takingPart = true; // false once no name is left (20 §) or for a group without names
};

// The standings of all rounds of one count, kept compactly: each round's seats per group, and
// the counted seats only of the groups that share a person (the others count their seats
// whole). A standing's numbers are made when it is asked for, as only a report reads them.
class StandingTable;

// Every group's standing at the start of one round, in group order: a view into the count's
// table, cheap to copy.
class Standings
{
public:
    Standings() = default;
    Standings(std::shared_ptr<const StandingTable> table, int row);

    qsizetype size() const;
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    Standing at(qsizetype group) const;
    Standing operator[](qsizetype group) const { return at(group); }
    Standing first() const { return at(0); }
    Standing last() const { return at(size() - 1); }

    // The standings in group order, each made as it is reached.
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Standing;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = Standing;

        const_iterator() = default;
        const_iterator(const Standings* standings, qsizetype group)
            : standings_(standings), group_(group)
        {}
        Standing operator*() const { return standings_->at(group_); }
        const_iterator& operator++()
        {
            ++group_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++group_;
            return before;
        }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

    private:
        const Standings* standings_ = nullptr;
        qsizetype group_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    std::shared_ptr<const StandingTable> table_;
    int row_ = -1;
};

// One round (17 §): every group's standing, the groups tied at the top, and the seat.
struct Round
{
    int number = 0;      // from 1
    Standings standings; // every group, in group order; empty past MaxStoredStandings
    QList<int> top;      // the group or groups with the highest number
    int tie = -1;        // index into ElectionCount::ties when several were at the top
    int group = -1;      // the group given the seat; -1 while its draw is pending
    QString person;      // the next name of its list, who fills the seat (19 §)
    bool repeat = false; // the person already held a seat: no new member (19 §)
};

// The standings kept over all rounds (rounds × groups); past it the later rounds keep their
// seat but not every group's number, and the count says so.
constexpr int MaxStoredStandings = 250000;

enum class TieDecision {
    Pending,   // decisive, and no recorded draw fits: waits for a lot
    AtMeeting, // decided by a lot drawn at the meeting
    ByProgram, // decided by a lot the program drew ("lottad av programmet")
    NotNeeded, // however it falls, the same outcomes (who is elected with which first group,
               // and so the substitutes' order) follow with the same chances: the seat goes to
               // the first tied group; a lot recorded for it is still used. Also when a later
               // lot decides the outcome, which is then that lot's tie.
};

// A tie at the top of a round (21 §).
struct Tie
{
    int round = 0;
    QList<int> groups; // the tied groups, in group order
    Ratio number;      // the comparison number (in round 1, the vote total) they share
    TieDecision decision = TieDecision::Pending;
    int winner = -1;             // the group given the seat; -1 while pending
    int draw = -1;               // the recorded draw used, index into Election::draws
    std::optional<quint64> seed; // ByProgram
};

enum class DrawUse {
    Used,    // it decided its tie
    Stale,   // it no longer fits the count: reported, not used
    Waiting, // for a round after a pending draw: used once the count gets there, if it fits
};

// Every recorded draw, in the file's order, with what the count made of it.
struct DrawStatus
{
    int draw = 0; // index into Election::draws
    DrawUse use = DrawUse::Used;
    QString text; // Swedish: why it is stale or waiting; empty when used
};

struct ElectedPerson
{
    QString name;
    int firstGroup = -1;    // the group that gave the first seat (22 § second paragraph)
    QList<int> otherGroups; // the groups that gave further seats, in the order they did
    int round = 0;          // the round that elected the person
};

// A possible result while draws are pending: who is elected (with the first group), ordered by
// first group and list position, the unfilled seats, and the exact chance under uniform lots.
struct OutcomePerson
{
    QString name;
    int firstGroup = -1;

    friend bool operator==(const OutcomePerson&, const OutcomePerson&) = default;
};

struct Outcome
{
    QList<OutcomePerson> elected;
    int unfilled = 0;
    Ratio probability;
};

// A person's chance to be elected with a given first group, summed over the outcomes.
struct PersonChance
{
    QString name;
    int firstGroup = -1;
    Ratio probability;
};

// The states one look at the outcomes may go through (the count also bounds the steps between
// them): past it they are not computed, `message` says why, and the tie waits for a lot.
constexpr int MaxExploredStates = 50000;

struct Chances
{
    bool computed = false;
    QString message;             // Swedish, when not computed
    QList<Outcome> outcomes;     // most probable first; one with probability 1 when decided
    QList<PersonChance> persons; // group order, then list position; probabilities sum to
                                 // the seats filled in each outcome
};

// 19 §: the count goes on until as many different persons as seats are elected. What stopping
// after as many assignments as seats would have given.
struct RepeatReading
{
    bool differs = false;         // a repeat assignment came before the last seat
    QStringList electedIfStopped; // the different persons after `seats` assignments
};

// 10 §: what the other reading of the surplus names gives.
struct OtherSurplusReading
{
    SurplusReading reading = SurplusReading::Counted;
    bool changesGroups = false; // some ballot line counts other names under it
    bool electsOthers = false;  // and that changes who is elected (in some outcome)
    QStringList alsoElected;    // elected under the other reading, not under the applied one
    QStringList notElected;     // elected under the applied reading, not under the other one
    bool dependsOnDraw = false; // either count waits for a draw: sure persons compared only
};

enum class NoteKind {
    NearEqualLabels,        // labels that differ only in case, blanks or diacritics
    NearEqualNames,         // names that differ only in case, blanks or diacritics
    GroupWithoutNames,      // a valid group that counts no name: it can win no seat
    OneSeatTopWithoutNames, // 16 §: the group with the highest vote total has no name
    ExhaustedGroup,         // 20 §: a group used all its names
    UnfilledSeats,          // 20 §: no group could fill the remaining seats
    PresentExceeded,        // more ballots than members present
    StandingsOmitted,       // past MaxStoredStandings
};

struct Note
{
    NoteKind kind;
    QString text; // Swedish, one or two sentences
};

enum class CountStatus {
    Decided,      // every seat is filled or unfilled for good
    AwaitingDraw, // the rounds stop at a tie that waits for a lot
};

struct ElectionCount
{
    ElectionKind kind = ElectionKind::Members;
    int seats = 0;
    std::optional<int> threshold; // 2 §, when the members present are known
    SurplusReading reading = SurplusReading::Written;
    CountStatus status = CountStatus::Decided;

    QList<CountedLine> lines; // one per ballot line
    qint64 validBallots = 0;
    qint64 invalidBallots = 0;
    QList<BallotGroup> groups;
    QList<Round> rounds;
    QList<ElectedPerson> elected; // in the order they became elected
    int unfilled = 0;             // seats no group could fill (when decided)
    QList<Tie> ties;              // in round order
    QList<DrawStatus> draws;      // one per recorded draw
    Chances chances;
    RepeatReading repeatReading;
    OtherSurplusReading otherReading;
    QList<Note> notes;

    // The readings applied, as the report states them (10 §, 19 §, and 16 §/20 § when they
    // came into play), each with what the other reading gives when it differs.
    QStringList readingTexts;

    // The first pending tie, when the count waits for a lot.
    const Tie* pendingTie() const;
};

// 22 §: the order in which substitutes serve for one member: the substitutes' groups with the
// same label as the member's first group first, then the others by falling vote total, each
// group's substitutes in its list order; a substitute given seats by several groups counts for
// the first. Groups of equal vote totals keep the order of their ballot lines, and are named
// in `equalTotals`, as the act does not say how they are ordered.
struct SubstituteEntry
{
    QString name;
    int group = -1; // the substitute's first group, index into the substitutes' groups
};

struct SubstituteOrder
{
    QString member;
    int memberGroup = -1; // the member's first group, index into the members' groups
    QList<SubstituteEntry> order;
    QList<QList<int>> equalTotals; // runs of substitutes' groups next to each other in the
                                   // order with equal vote totals
};

struct MeetingCount
{
    bool refused = false;
    QString refusal; // Swedish, citing the section (3 §: substitutes without members)
    std::optional<int> present;
    std::optional<ElectionCount> members;
    std::optional<ElectionCount> substitutes;
    // One per elected member, in the members' order, when both elections were held.
    QList<SubstituteOrder> substituteOrder;
    bool substituteOrderProvisional = false; // an election still waits for a draw
    QStringList substituteOrderTexts;        // the readings of 22 § applied, in Swedish
    QList<Note> notes;                       // across the two elections (near-equal labels)
};

// How a count looks at a tie that no recorded draw decides.
struct Exploring
{
    // Through every way the lots can fall: whether the lot matters (TieDecision::NotNeeded),
    // and the chances. Without it, a tie of more groups than seats left waits for its lot and
    // one of no more goes to its groups in group order (NotNeeded); that is exact when no name
    // stands on two lists or twice on one, and the chances are left to the caller.
    bool outcomes = true;
    // Work several counts share: each takes what its looks use (at most its own bound), and
    // once it has run out the chances are not computed. Unset, each count has its own.
    qint64* sharedWork = nullptr;
};

// One election by itself. `present`, when known, gives the 2 § threshold.
ElectionCount countElection(const Election& election, ElectionKind kind,
                            SurplusReading reading = SurplusReading::Written,
                            std::optional<int> present = std::nullopt,
                            const Exploring& exploring = {});

// 22 § for two counted elections.
QList<SubstituteOrder> substituteOrder(const ElectionCount& members,
                                       const ElectionCount& substitutes);

// Both elections of a meeting and the substitutes' order. A substitutes' election without a
// members' election is refused (3 §).
MeetingCount countMeeting(const Meeting& meeting);

// The meeting with every pending draw made by the program, one after the other (a draw can
// only be made once the count reaches its tie), from one generator started at `seed`; the
// draws are appended to each election's list, marked Program with the seed of each drawing.
Meeting drawPending(const Meeting& meeting, quint32 seed);

} // namespace Count
