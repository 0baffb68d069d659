#include "ExactDHondt.h"

#include <algorithm>

namespace Planning {

namespace {

Contender contender(const QList<int>& mandates, const QList<int>& seats, int group)
{
    return {group, mandates.at(group), seats.at(group) + 1};
}

// The first group holding the highest comparison number, and how many groups hold it. The
// calculation's inner loop: no list is made for it.
struct Highest
{
    int first = 0;
    int count = 0;
};

Highest scanHighest(const QList<int>& mandates, const QList<int>& seats)
{
    Highest found;
    Fraction best;
    for (int group = 0; group < mandates.size(); ++group) {
        const Fraction number{mandates.at(group), seats.at(group) + 1};
        if (found.count == 0 || number > best) {
            best = number;
            found = {group, 1};
        } else if (number == best) {
            ++found.count;
        }
    }
    return found;
}

// The groups holding the highest comparison number, in group order.
QList<Contender> highest(const QList<int>& mandates, const QList<int>& seats)
{
    const Highest scan = scanHighest(mandates, seats);
    QList<Contender> best;
    if (scan.count == 0)
        return best;
    best.reserve(scan.count);
    const Fraction number = contender(mandates, seats, scan.first).number();
    for (int group = scan.first; group < mandates.size(); ++group)
        if (contender(mandates, seats, group).number() == number)
            best.append(contender(mandates, seats, group));
    return best;
}

// Seats given one after another at the same number went to groups that were tied and all
// seated: no drawing was needed.
void markEqualNumbers(QList<SeatEntry>& order)
{
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        if (order.at(i).winner.number() == order.at(i + 1).winner.number()) {
            order[i].mark = SeatMark::EqualNumbers;
            order[i + 1].mark = SeatMark::EqualNumbers;
        }
    }
}

QList<int> addedUp(const QList<int>& a, const QList<int>& b)
{
    QList<int> sum = a;
    for (qsizetype i = 0; i < sum.size(); ++i)
        sum[i] += b.at(i);
    return sum;
}

// The next seat and the margin of the last one, once every seat has its group.
void completeDecided(ExactDHondt& allocation)
{
    allocation.next =
        highest(allocation.mandates, addedUp(allocation.sureSeats, allocation.drawnSeats));
    if (!allocation.order.isEmpty() && !allocation.next.isEmpty())
        allocation.margin =
            Margin{allocation.order.last().winner.number(), allocation.next.first().number()};
}

} // namespace

bool Tie::involves(int group) const
{
    // Asked for every group of a calculation: a search in the ordered contenders keeps that
    // from growing with the square of the groups.
    const auto found =
        std::lower_bound(contenders.begin(), contenders.end(), group,
                         [](const Contender& c, int wanted) { return c.group < wanted; });
    return found != contenders.end() && found->group == group;
}

SeatRange ExactDHondt::seats(int group) const
{
    const int least = sureSeats.at(group) + drawnSeats.at(group);
    const bool open = status == AllocationStatus::AwaitingDraw && tie->involves(group);
    return {least, open ? least + 1 : least};
}

SeatRange ExactDHondt::seats(const QList<int>& groups) const
{
    int least = 0;
    int inTie = 0;
    for (int group : groups) {
        least += sureSeats.at(group) + drawnSeats.at(group);
        if (status == AllocationStatus::AwaitingDraw && tie->involves(group))
            ++inTie;
    }
    if (inTie == 0)
        return {least, least};
    const int tied = static_cast<int>(tie->contenders.size());
    const int drawn = tie->seatsToDraw;
    return {least + std::max(0, drawn - (tied - inTie)), least + std::min(inTie, drawn)};
}

ExactDHondt allocateDHondt(const QList<int>& mandates, int seatCount)
{
    ExactDHondt allocation;
    allocation.seatCount = seatCount;
    allocation.mandates = mandates;
    allocation.sureSeats = QList<int>(mandates.size(), 0);
    allocation.drawnSeats = allocation.sureSeats;
    if (std::none_of(mandates.begin(), mandates.end(), [](int m) { return m > 0; })) {
        allocation.status = AllocationStatus::NoMandates;
        return allocation;
    }

    allocation.order.reserve(seatCount);
    for (int seat = 1; seat <= seatCount; ++seat) {
        const Highest best = scanHighest(mandates, allocation.sureSeats);
        const int open = seatCount - seat + 1;
        if (open < best.count) {
            allocation.status = AllocationStatus::AwaitingDraw;
            allocation.tie = Tie{highest(mandates, allocation.sureSeats), seat, open};
            break;
        }
        const Contender winner = contender(mandates, allocation.sureSeats, best.first);
        ++allocation.sureSeats[winner.group];
        allocation.order.append({seat, winner, SeatMark::None});
    }
    markEqualNumbers(allocation.order);

    if (allocation.status == AllocationStatus::AwaitingDraw)
        allocation.next = allocation.tie->contenders;
    else
        completeDecided(allocation);
    return allocation;
}

DrawFit checkDraw(const ExactDHondt& allocation, const QList<int>& winners)
{
    if (allocation.status != AllocationStatus::AwaitingDraw)
        return DrawFit::NoTie;
    if (winners.size() != allocation.tie->seatsToDraw)
        return DrawFit::WrongSeatCount;
    for (int winner : winners)
        if (!allocation.tie->involves(winner))
            return DrawFit::NotTied;
    for (qsizetype i = 0; i < winners.size(); ++i)
        if (winners.indexOf(winners.at(i)) != i)
            return DrawFit::Repeated;
    return DrawFit::Fits;
}

ExactDHondt decideDraw(const ExactDHondt& allocation, const QList<int>& winners, SeatMark mark)
{
    ExactDHondt decided = allocation;
    decided.status = AllocationStatus::Decided;
    int seat = decided.tie->firstSeat;
    for (int winner : winners) {
        decided.order.append(
            {seat++, contender(decided.mandates, decided.sureSeats, winner), mark});
        ++decided.drawnSeats[winner];
    }
    completeDecided(decided);
    return decided;
}

} // namespace Planning
