#pragma once

#include "CellStore.h"
#include "LotDrawing.h"
#include "PartyTables.h"

#include <QString>
#include <array>

// The overview grid: column 0 holds the row labels, row 0 the party names, row 1 the
// mandates, and row k + 1 the seats of every party in a committee of k seats.
namespace OverviewRow {
constexpr int Names = 0;
constexpr int Mandates = 1;
constexpr int FirstResult = 2;
} // namespace OverviewRow

// The overview's cell store is 50 × 50; the result area is everything in it but the label
// column and the two heading rows.
constexpr int OverviewStoreColumns = 50;
constexpr int OverviewStoreRows = 50;
constexpr int MaxOverviewCommitteeSize = 30;

// The overview's calculation state, kept for the whole run and apart from the main window's.
struct OverviewCalculation
{
    PartyTables tables;
    Ties ties;
    // "*" for a party that won a seat in the drawing of the current committee size.
    std::array<QString, MaxPartyEntries + 1> LotMarkers;
    int CommitteeSize = 0;
    // The seats of the current size not given by the seat loop: the seats to draw.
    int SeatsLeft = 0;
};

enum class OverviewOutcome {
    Completed,        // every committee size from 1 to the maximum is written
    NothingToCompute, // a maximum of 0 or less, or no party column: the result area is empty
    EmptyMandate,     // a party column without mandates: the result area is empty
    MaximumRefused,   // more sizes than 30 or than the grid's result rows; nothing changed
};

// Writes the row labels of a grid that shows `shownRows` rows: "Parti", "Ant Mandat",
// "1 plats" and "k platser" for every later row shown.
void labelOverviewGrid(CellStore& grid, int shownRows);

// Empties columns 1..49 of rows 2..49, shown or not.
void clearOverviewGrid(CellStore& grid);

// The seat counts of every committee size from 1 to the maximum in `maximumText`, over party
// columns 1..partyCount, each size computed from the mandate row afresh. Ties for the last
// seats of a size are drawn at once and marked in the cells ("2L*", "1L", "L", "1L*").
// resultRows is the number of result rows the grid shows; a larger maximum is refused.
// A maximum or mandate text that is not a number throws ConversionError once the result area
// is empty.
OverviewOutcome allocateOverview(CellStore& grid, int partyCount, int resultRows,
                                 const QString& maximumText, OverviewCalculation& calculation,
                                 LotGenerator& generator);

// The same sizes without a drawing, each as the main window shows it before "&Lotta": the
// seats given up to the tie that waits for a drawing, and every party of that tie marked "L"
// after them ("1L", "L").
OverviewOutcome allocateOverviewWithoutDrawing(CellStore& grid, int partyCount, int resultRows,
                                               const QString& maximumText,
                                               OverviewCalculation& calculation);

// Draws the SeatsLeft open seats of committee size CommitteeSize among the tied columns and
// writes the winners' new counts into that size's row. The generator is seeded anew at every
// call, also when nothing is drawn.
void drawOverviewLots(CellStore& grid, OverviewCalculation& calculation, LotGenerator& generator);
