#pragma once

#include "Fraction.h"

#include <QList>
#include <optional>

namespace Planning {

// One group's claim on a seat: its mandates over the divisor, one more than its seats so far.
struct Contender
{
    int group = 0; // index into the groups of the calculation
    int mandates = 0;
    int divisor = 1;

    Fraction number() const { return {mandates, divisor}; }
    friend bool operator==(const Contender&, const Contender&) = default;
};

enum class SeatMark {
    None,
    EqualNumbers,   // the same comparison number as a neighbouring seat, all of them seated
    DrawnAtMeeting, // decided by lot at the council's meeting
    DrawnByProgram, // decided by lot by this program
};

struct SeatEntry
{
    int seat = 0; // from 1
    Contender winner;
    SeatMark mark = SeatMark::None;
};

// The last seats of an election when the groups sharing the highest comparison number are
// more than the seats still open: they are decided by lot, at most one seat a group.
struct Tie
{
    QList<Contender> contenders; // the tied groups, in group order (involves relies on it)
    int firstSeat = 0;           // the first seat to draw
    int seatsToDraw = 0;         // fewer than the contenders

    Fraction number() const { return contenders.first().number(); }
    bool involves(int group) const;
};

// The last seat's number against the best number that won no seat.
struct Margin
{
    Fraction lastWinner;
    Fraction bestWithout;
    Fraction difference() const { return lastWinner - bestWithout; }
};

// Seats as a range: the sure seats, and one more for a group that a pending draw may favour.
struct SeatRange
{
    int least = 0;
    int most = 0;
    bool decided() const { return least == most; }
};

enum class AllocationStatus {
    Decided,      // every seat has its group
    AwaitingDraw, // the last seats wait for a drawing of lots
    NoMandates,   // the groups have no mandates at all
};

enum class DrawFit {
    Fits,
    NoTie,          // nothing waits for a drawing
    WrongSeatCount, // the draw names more or fewer winners than seats to draw
    NotTied,        // a winner is not among the tied groups
    Repeated,       // a group wins two seats of one drawing
};

// Pure D'Hondt over a list of groups' mandates. Each seat goes to the highest comparison number
// mandates / (seats + 1). When several groups share it and the seats still open suffice for one
// each, they take them in group order; otherwise the calculation stops and the open seats wait
// for a drawing of lots among them (the rule of the main window's calculation).
struct ExactDHondt
{
    AllocationStatus status = AllocationStatus::Decided;
    int seatCount = 0;
    QList<int> mandates;    // per group
    QList<int> sureSeats;   // per group: the seats given without a drawing
    QList<int> drawnSeats;  // per group: the seats won by lot (0 or 1)
    QList<SeatEntry> order; // the seats given, in order
    // The tie for the last seats: waiting, or decided by the draw that gave the drawn seats.
    std::optional<Tie> tie;
    // Who would get the next seat: one group, or the groups tied for it. While a draw waits,
    // the tied groups (the next seat goes to one that the draw passes over).
    QList<Contender> next;
    std::optional<Margin> margin; // when every seat is decided

    int groupCount() const { return static_cast<int>(mandates.size()); }
    SeatRange seats(int group) const;
    // The seats of several groups added up (a cooperation's parties, each alone). While a draw
    // waits, those of them in it share its seats at most one each: g of the t tied groups,
    // sharing r seats, win between max(0, r - (t - g)) and min(g, r) of them, and every count
    // between is possible.
    SeatRange seats(const QList<int>& groups) const;
    bool decidedByDraw() const { return status == AllocationStatus::Decided && tie.has_value(); }
};

// seatCount from 0 (no election: nothing to give, the next seat is the first).
ExactDHondt allocateDHondt(const QList<int>& mandates, int seatCount);

// Whether `winners` (group indexes, -1 for a name that is no group) can decide the waiting tie.
DrawFit checkDraw(const ExactDHondt& allocation, const QList<int>& winners);

// The allocation with its waiting tie decided by `winners`, which must fit (checkDraw); the
// drawn seats are marked as `mark` says.
ExactDHondt decideDraw(const ExactDHondt& allocation, const QList<int>& winners, SeatMark mark);

} // namespace Planning
