#pragma once

#include <QtGlobal>
#include <array>

// Both windows share a committee among at most this many parties (table rows or grid columns).
constexpr int MaxPartyEntries = 50;

// The working arrays of one D'Hondt calculation, indexed by party 1..50 (entry 0 is unused).
struct PartyTables
{
    std::array<qint32, MaxPartyEntries + 1> Mandates{};
    std::array<qint32, MaxPartyEntries + 1> Seats{};
    std::array<float, MaxPartyEntries + 1> ComparisonNumbers{};
    std::array<qint32, MaxPartyEntries + 1> NextDivisors{};

    // A party before its first seat: its mandates are its comparison number.
    void startParty(int party, qint32 mandates);

    // Gives one seat to the party and computes its next comparison number. Returns its seats.
    qint32 giveSeat(int party);
};

// The parties sharing the highest comparison number of the latest scan, in ascending order.
// TieCount is the index of the last entry, so TieCount + 1 parties are tied.
struct Ties
{
    std::array<int, MaxPartyEntries + 1> TieList{};
    int TieCount = 0;
};

// Scans parties 1..partyCount for the highest comparison number (equality on the stored
// 32-bit values), fills the ties and returns the best party: the first of the tied ones.
// partyCount must lie in 1..MaxPartyEntries.
int scanHighestComparisonNumber(const PartyTables& tables, int partyCount, Ties& ties);

// The give-or-stop test: seat `seat` of `seatCount` may be given when the seats still open,
// this one included, suffice for one seat per tied party.
inline bool seatsSufficeForTie(int seatCount, int seat, const Ties& ties)
{
    return seatCount >= seat + ties.TieCount;
}
