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
    int best = 1;
    float bestValue = tables.ComparisonNumbers[1];
    ties.TieCount = 0;
    ties.TieList[0] = 1;
    for (int party = 2; party <= partyCount; ++party) {
        const float value = tables.ComparisonNumbers[party];
        if (value > bestValue) {
            best = party;
            bestValue = value;
            ties.TieCount = 0;
            ties.TieList[0] = party;
        } else if (value == bestValue) {
            ties.TieList[++ties.TieCount] = party;
        }
    }
    return best;
}
