#pragma once

#include <QtGlobal>
#include <algorithm>
#include <optional>
#include <vector>

// An exact D'Hondt for the random session, written apart from the program: a comparison
// number is the fraction mandates / divisor and is never rounded, so a/s and b/t compare as
// a*t and b*s. Meant for mandates from 0 to 255, where the program's 32-bit comparison numbers
// order the parties exactly as the fractions do.
namespace ExactDhondt {

struct Fraction
{
    qint64 numerator;
    qint64 denominator; // positive
};

// Below zero when a < b, zero when equal, above zero when a > b.
inline int compare(const Fraction& a, const Fraction& b)
{
    const qint64 left = a.numerator * b.denominator;
    const qint64 right = b.numerator * a.denominator;
    return left < right ? -1 : (left > right ? 1 : 0);
}

// Highest averages: of all the fractions m/d (d = 1..seatCount), the seatCount largest are the
// seats, counted per party. Nothing when the smallest of them equals the largest one left
// out: an exact tie then decides the last seat.
inline std::optional<std::vector<int>> seatsWithoutTie(const std::vector<qint64>& mandates,
                                                       int seatCount)
{
    struct Quotient
    {
        Fraction value;
        int party;
    };
    std::vector<Quotient> all;
    for (int party = 0; party < static_cast<int>(mandates.size()); ++party)
        for (int divisor = 1; divisor <= seatCount; ++divisor)
            all.push_back({{mandates[static_cast<size_t>(party)], divisor}, party});
    std::stable_sort(all.begin(), all.end(), [](const Quotient& a, const Quotient& b) {
        return compare(a.value, b.value) > 0;
    });
    const auto last = static_cast<size_t>(seatCount - 1);
    if (all.size() > last + 1 && compare(all[last].value, all[last + 1].value) == 0)
        return std::nullopt;
    std::vector<int> seats(mandates.size(), 0);
    for (size_t i = 0; i <= last && i < all.size(); ++i)
        ++seats[static_cast<size_t>(all[i].party)];
    return seats;
}

// Seat by seat with the table's rule for ties: the parties sharing the highest fraction take
// one seat each, the first in table order first, while the seats still open suffice for all of
// them; otherwise the remaining seats are left open for a drawing of lots among them.
struct SeatBySeat
{
    std::vector<int> seats; // given before any stop
    bool stopped = false;
    int openSeats = 0;       // left for the drawing
    std::vector<int> tied;   // the tied parties, in table order
    bool tieSettled = false; // a tie whose parties all took a seat
};

inline SeatBySeat seatBySeat(const std::vector<qint64>& mandates, int seatCount)
{
    SeatBySeat result;
    result.seats.assign(mandates.size(), 0);
    const auto fraction = [&](size_t party) {
        return Fraction{mandates[party], result.seats[party] + 1};
    };
    for (int seat = 1; seat <= seatCount; ++seat) {
        std::vector<int> best;
        for (size_t party = 0; party < mandates.size(); ++party) {
            const int order =
                best.empty() ? 1 : compare(fraction(party), fraction(static_cast<size_t>(best[0])));
            if (order > 0)
                best = {static_cast<int>(party)};
            else if (order == 0)
                best.push_back(static_cast<int>(party));
        }
        const int open = seatCount - seat + 1;
        if (open < static_cast<int>(best.size())) {
            result.stopped = true;
            result.openSeats = open;
            result.tied = best;
            return result;
        }
        result.tieSettled = result.tieSettled || best.size() > 1;
        ++result.seats[static_cast<size_t>(best[0])];
    }
    return result;
}

} // namespace ExactDhondt
