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

// The seat order of the largest committee: the party that takes each seat and the ties of the
// scan that chose it. Every smaller committee gives the same seats in the same order up to its
// first seat for which a tie leaves too few seats; that seat and all later ones are drawn. So
// one run of the seat loop serves every size, and each size is still what computing it afresh
// would give.
struct SeatOrder
{
    std::array<int, MaxOverviewCommitteeSize + 1> Winners{};
    std::array<Ties, MaxOverviewCommitteeSize + 1> ScanTies{};
};

// Reads the mandate row into the tables. Returns false at the first party column without
// mandates; a text that is no number throws, as the columns are read in order.
bool readMandates(const CellStore& grid, int partyCount, PartyTables& tables)
{
    for (int column = 1; column <= partyCount; ++column) {
        const QString& mandates = grid.text(column, OverviewRow::Mandates);
        if (mandates.isEmpty())
            return false;
        tables.startParty(column, parseInteger(mandates));
    }
    return true;
}

void runSeatLoop(PartyTables& tables, int partyCount, int seats, SeatOrder& order)
{
    for (int seat = 1; seat <= seats; ++seat) {
        const size_t index = static_cast<size_t>(seat);
        order.Winners[index] =
            scanHighestComparisonNumber(tables, partyCount, order.ScanTies[index]);
        tables.giveSeat(order.Winners[index]);
    }
}

// Gives the seats of the current committee size as its own seat loop would: in the seat order,
// until a tie leaves too few seats. Writes every party's count into the size's row and leaves
// the seats not given, and the ties of the scan that stopped the loop, for the drawing.
void giveSeats(CellStore& grid, int partyCount, const SeatOrder& order,
               OverviewCalculation& calculation)
{
    const int size = calculation.CommitteeSize;
    int given = 0;
    while (given < size &&
           seatsSufficeForTie(size, given + 1, order.ScanTies[static_cast<size_t>(given + 1)]))
        ++given;
    calculation.SeatsLeft = size - given;
    calculation.ties = order.ScanTies[static_cast<size_t>(std::min(given + 1, size))];

    auto& seats = calculation.tables.Seats;
    std::fill(seats.begin(), seats.end(), 0);
    for (int seat = 1; seat <= given; ++seat)
        ++seats[static_cast<size_t>(order.Winners[static_cast<size_t>(seat)])];
    for (int column = 1; column <= partyCount; ++column) {
        if (seats[static_cast<size_t>(column)] > 0)
            grid.setText(column, resultRow(size), decimalText(seats[static_cast<size_t>(column)]));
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

void labelOverviewGrid(CellStore& grid, int shownRows)
{
    grid.setText(0, OverviewRow::Names, QStringLiteral("Parti"));
    grid.setText(0, OverviewRow::Mandates, QStringLiteral("Ant Mandat"));
    grid.setText(0, OverviewRow::FirstResult, QStringLiteral("1 plats"));
    for (int row = OverviewRow::FirstResult + 1; row < shownRows; ++row)
        grid.setText(0, row, decimalText(row - 1) + QStringLiteral(" platser"));
}

void clearOverviewGrid(CellStore& grid)
{
    grid.clearArea(1, OverviewStoreColumns - 1, OverviewRow::FirstResult, OverviewStoreRows - 1);
}

namespace {

// Every size's seats; with a generator, each size's open seats are drawn at once.
OverviewOutcome allocateSizes(CellStore& grid, int partyCount, int resultRows,
                              const QString& maximumText, OverviewCalculation& calculation,
                              LotGenerator* generator)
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

    if (!readMandates(grid, partyCount, calculation.tables))
        return OverviewOutcome::EmptyMandate;
    SeatOrder order;
    runSeatLoop(calculation.tables, partyCount, maximum, order);

    for (int size = 1; size <= maximum; ++size) {
        calculation.CommitteeSize = size;
        giveSeats(grid, partyCount, order, calculation);
        if (generator)
            drawOverviewLots(grid, calculation, *generator);
        else
            for (QString& marker : calculation.LotMarkers)
                marker.clear();
        markTiedParties(grid, calculation);
    }
    return OverviewOutcome::Completed;
}

} // namespace

OverviewOutcome allocateOverview(CellStore& grid, int partyCount, int resultRows,
                                 const QString& maximumText, OverviewCalculation& calculation,
                                 LotGenerator& generator)
{
    return allocateSizes(grid, partyCount, resultRows, maximumText, calculation, &generator);
}

OverviewOutcome allocateOverviewWithoutDrawing(CellStore& grid, int partyCount, int resultRows,
                                               const QString& maximumText,
                                               OverviewCalculation& calculation)
{
    return allocateSizes(grid, partyCount, resultRows, maximumText, calculation, nullptr);
}

void drawOverviewLots(CellStore& grid, OverviewCalculation& calculation, LotGenerator& generator)
{
    for (QString& marker : calculation.LotMarkers)
        if (!marker.isEmpty())
            marker.clear();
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
