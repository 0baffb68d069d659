#include "OverviewAllocation.h"

#include "IntegerText.h"

#include <algorithm>

namespace {

const QString lotMarker = QStringLiteral("L");
const QString lotWinnerMarker = QStringLiteral("*");

int resultRow(int committeeSize)
{
    return committeeSize + 1;
}

// Starts every party of one committee size from its mandates and empties its result cell.
// Returns false at the first party column without mandates.
bool startCommitteeSize(CellStore& grid, int partyCount, OverviewCalculation& calculation)
{
    for (int column = 1; column <= partyCount; ++column) {
        const QString& mandates = grid.text(column, OverviewRow::Mandates);
        if (mandates.isEmpty())
            return false;
        calculation.tables.startParty(column, parseInteger(mandates));
        grid.clear(column, resultRow(calculation.CommitteeSize));
    }
    return true;
}

// Gives the seats of one committee size one by one to the highest comparison number. A seat
// for which a tie leaves too few seats is not given, and neither is any later one: the scan
// finds the same tie again. Those seats are left for the drawing.
void giveSeats(CellStore& grid, int partyCount, OverviewCalculation& calculation)
{
    const int size = calculation.CommitteeSize;
    calculation.SeatsLeft = size;
    for (int seat = 1; seat <= size; ++seat) {
        const int best =
            scanHighestComparisonNumber(calculation.tables, partyCount, calculation.ties);
        if (!seatsSufficeForTie(size, seat, calculation.ties))
            continue;
        grid.setText(best, resultRow(size), decimalText(calculation.tables.giveSeat(best)));
        --calculation.SeatsLeft;
    }
}

// Appends "L" and the drawing's marker to every tied party of a size that had a drawing.
void markTiedParties(CellStore& grid, const OverviewCalculation& calculation)
{
    const Ties& ties = calculation.ties;
    if (ties.TieCount <= 0)
        return;
    const int row = resultRow(calculation.CommitteeSize);
    for (int i = 0; i <= ties.TieCount; ++i) {
        const int column = ties.TieList[static_cast<size_t>(i)];
        grid.setText(column, row,
                     grid.text(column, row) + lotMarker +
                         calculation.LotMarkers[static_cast<size_t>(column)]);
    }
}

} // namespace

void clearOverviewGrid(CellStore& grid)
{
    grid.clearArea(1, OverviewStoreColumns - 1, OverviewRow::FirstResult, OverviewStoreRows - 1);
}

OverviewOutcome computeOverview(CellStore& grid, int partyCount, int resultRows,
                                const QString& maximumText, OverviewCalculation& calculation,
                                LotGenerator& generator)
{
    // A maximum typed after the grid was sized may ask for rows the grid does not show: refused
    // before anything changes, as "Antal platser" refuses it.
    const auto typedMaximum = tryParseInteger(maximumText);
    if (typedMaximum && (*typedMaximum > MaxOverviewCommitteeSize || *typedMaximum > resultRows))
        return OverviewOutcome::MaximumRefused;

    clearOverviewGrid(grid);
    const qint32 maximum = parseInteger(maximumText);
    // Party columns beyond the store (and beyond the working arrays) cannot hold mandates.
    partyCount = std::min({partyCount, MaxPartyEntries, grid.columnCapacity() - 1});
    if (maximum <= 0 || partyCount < 1)
        return OverviewOutcome::NothingToCompute;

    for (int size = 1; size <= maximum; ++size) {
        calculation.CommitteeSize = size;
        if (!startCommitteeSize(grid, partyCount, calculation))
            return OverviewOutcome::EmptyMandate;
        giveSeats(grid, partyCount, calculation);
        drawOverviewLots(grid, calculation, generator);
        markTiedParties(grid, calculation);
    }
    return OverviewOutcome::Completed;
}

void drawOverviewLots(CellStore& grid, OverviewCalculation& calculation, LotGenerator& generator)
{
    std::fill(calculation.LotMarkers.begin(), calculation.LotMarkers.end(), QString());
    LotDrawing drawing(generator, calculation.ties.TieCount); // seeds the generator
    if (calculation.SeatsLeft <= 0)
        return;

    const int row = resultRow(calculation.CommitteeSize);
    for (int i = 0; i < calculation.SeatsLeft; ++i) {
        const auto position = static_cast<size_t>(drawing.drawPosition());
        const int column = calculation.ties.TieList[position];
        const qint32 seats = calculation.tables.Seats[static_cast<size_t>(column)] + 1;
        calculation.tables.Seats[static_cast<size_t>(column)] = seats;
        calculation.LotMarkers[static_cast<size_t>(column)] = lotWinnerMarker;
        grid.setText(column, row, decimalText(seats));
    }
}
