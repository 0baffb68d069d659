#include "PartyTables.h"

void PartyTables::startParty(int party, qint32 mandates)
{
    Seats[party] = 0;
    Mandates[party] = mandates;
    ComparisonNumbers[party] = static_cast<float>(mandates);
    NextDivisors[party] = 2;
}

qint32 PartyTables::giveSeat(int party)
{
    Seats[party] += 1;
    // The quotient is taken in double and stored as float: ties are decided on the float.
    ComparisonNumbers[party] = static_cast<float>(static_cast<double>(Mandates[party]) /
                                                  static_cast<double>(NextDivisors[party]));
    NextDivisors[party] += 1;
    return Seats[party];
}

int scanHighestComparisonNumber(const PartyTables& tables, int partyCount, Ties& ties)
{
    // Most numbers lie below the best so far, and one comparison settles those.
    int best = 1;
    float bestValue = tables.ComparisonNumbers[1];
    int tieCount = 0;
    ties.TieList[0] = 1;
    for (int party = 2; party <= partyCount; ++party) {
        const float value = tables.ComparisonNumbers[party];
        if (!(value >= bestValue))
            continue;
        if (value > bestValue) {
            best = party;
            bestValue = value;
            tieCount = 0;
            ties.TieList[0] = party;
        } else {
            ties.TieList[++tieCount] = party;
        }
    }
    ties.TieCount = tieCount;
    return best;
}
