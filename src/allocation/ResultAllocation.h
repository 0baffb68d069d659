#pragma once

// The main window's result: "&Beräkna" and "&Lotta" over its party table. The overview's
// allocation is OverviewAllocation, the scan both use is in PartyTables, and the planning's
// exact D'Hondt is src/planning's.

#include "CellStore.h"
#include "LotDrawing.h"
#include "PartyColumns.h"
#include "PartyTables.h"

#include <QString>

constexpr int MaxCommitteeSeats = 30;

// The main window's calculation state, kept for the whole run.
struct ResultCalculation
{
    PartyTables tables;
    Ties ties;
    int LotSeat = 0;
    // The seat count of the calculation that stopped for a drawing of lots.
    int stoppedSeatCount = 0;
};

enum class ResultOutcome {
    Completed,        // all seats given
    StoppedForLots,   // a tie for the last seats waits for a drawing
    SeatCountRefused, // the seat count is no number in 1..30
    NoMandates,       // the mandates add up to 0
};

// "&Beräkna": pure D'Hondt over party rows 1..partyCount of the table (partyCount in 1..30),
// writing the seat and lot columns and the totals row.
ResultOutcome allocateResult(CellStore& partyTable, int partyCount, CellStore& totals,
                             const QString& seatCountText, ResultCalculation& calculation);

// "&Lotta": draws the open seats of a stopped calculation among the tied rows, marks the
// winners "L*" and completes the totals. Throws ConversionError when the seat count text is no
// number; nothing is drawn then.
void drawResultLots(CellStore& partyTable, CellStore& totals, const QString& seatCountText,
                    ResultCalculation& calculation, LotGenerator& generator);
