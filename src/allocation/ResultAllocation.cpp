#include "ResultAllocation.h"

#include "IntegerText.h"

#include <algorithm>

namespace {

const QString lotMarker = QStringLiteral("L");
const QString lotWinnerMarker = QStringLiteral("L*");

// Reads the mandates of every row into the tables (repairing texts that are no number) and
// empties the seat and lot cells. Returns the mandate total, summed without overflow.
qint64 startCalculation(CellStore& partyTable, int partyCount, PartyTables& tables)
{
    qint64 total = 0;
    for (int row = 1; row <= partyCount; ++row) {
        auto mandates = tryParseInteger(partyTable.text(PartyColumn::Mandates, row));
        if (!mandates) {
            partyTable.setText(PartyColumn::Mandates, row, QStringLiteral("0"));
            mandates = 0;
        }
        tables.startParty(row, *mandates);
        partyTable.clear(PartyColumn::Seats, row);
        partyTable.clear(PartyColumn::Lot, row);
        total += *mandates;
    }
    return total;
}

void writeTotals(CellStore& totals, const PartyTables& tables, int partyCount)
{
    qint64 mandates = 0;
    qint64 seats = 0;
    for (int row = 1; row <= partyCount; ++row) {
        mandates += tables.Mandates[row];
        seats += tables.Seats[row];
    }
    totals.setText(TotalsColumn::Mandates, 0, decimalText(mandates));
    totals.setText(TotalsColumn::Seats, 0, decimalText(seats));
    totals.clear(TotalsColumn::DrawnSeats, 0);
}

} // namespace

ResultOutcome allocateResult(CellStore& partyTable, int partyCount, CellStore& totals,
                             const QString& seatCountText, ResultCalculation& calculation)
{
    PartyTables& tables = calculation.tables;
    Ties& ties = calculation.ties;
    partyCount = std::clamp(partyCount, 0, MaxPartyEntries);
    const qint64 mandateTotal = startCalculation(partyTable, partyCount, tables);

    const auto seatCount = tryParseInteger(seatCountText);
    if (!seatCount || *seatCount < 1 || *seatCount > MaxCommitteeSeats)
        return ResultOutcome::SeatCountRefused;

    if (mandateTotal == 0) {
        totals.clear(TotalsColumn::Mandates, 0);
        totals.clear(TotalsColumn::Seats, 0);
        totals.clear(TotalsColumn::DrawnSeats, 0);
        return ResultOutcome::NoMandates;
    }

    for (int seat = 1; seat <= *seatCount; ++seat) {
        const int best = scanHighestComparisonNumber(tables, partyCount, ties);
        if (!seatsSufficeForTie(*seatCount, seat, ties)) {
            for (int i = 0; i <= ties.TieCount; ++i)
                partyTable.setText(PartyColumn::Lot, ties.TieList[i], lotMarker);
            calculation.LotSeat = seat;
            calculation.stoppedSeatCount = *seatCount;
            writeTotals(totals, tables, partyCount);
            return ResultOutcome::StoppedForLots;
        }
        partyTable.setText(PartyColumn::Seats, best, decimalText(tables.giveSeat(best)));
    }
    writeTotals(totals, tables, partyCount);
    return ResultOutcome::Completed;
}

void drawResultLots(CellStore& partyTable, CellStore& totals, const QString& seatCountText,
                    ResultCalculation& calculation, LotGenerator& generator)
{
    LotDrawing drawing(generator, calculation.ties.TieCount);
    const qint32 seatCount = parseInteger(seatCountText);

    // A seat count changed since the stop could ask for no seat, or for more seats than there
    // are tied parties (a drawing that never ends): the stopped calculation's count holds then.
    qint64 seatsToDraw = qint64(seatCount) - (calculation.LotSeat - 1);
    if (seatsToDraw < 1 || seatsToDraw > calculation.ties.TieCount)
        seatsToDraw = calculation.stoppedSeatCount - (calculation.LotSeat - 1);

    for (qint64 i = 0; i < seatsToDraw; ++i) {
        const int row = calculation.ties.TieList[static_cast<size_t>(drawing.drawPosition())];
        partyTable.setText(PartyColumn::Lot, row, lotWinnerMarker);
        const qint32 seats = tryParseInteger(partyTable.text(PartyColumn::Seats, row)).value_or(0);
        partyTable.setText(PartyColumn::Seats, row, decimalText(seats + 1));
        calculation.tables.Seats[row] = seats + 1;
    }

    totals.setText(TotalsColumn::DrawnSeats, 0, decimalText(seatsToDraw));
    const qint32 givenBefore = tryParseInteger(totals.text(TotalsColumn::Seats, 0)).value_or(0);
    totals.setText(TotalsColumn::Seats, 0, decimalText(givenBefore + seatsToDraw));
}
