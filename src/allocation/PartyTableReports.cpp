#include "PartyTableReports.h"

#include "CsvFields.h"

#include "Errors.h"
#include "IntegerText.h"
#include "Messages.h"
#include "OverviewAllocation.h"
#include "PrintReports.h"
#include "ResultAllocation.h"
#include "SeatFile.h"
#include "TextFileOutput.h"
#include "Windows1252.h"

#include <algorithm>

namespace {

LotGenerator seededGenerator(quint32 seed)
{
    return LotGenerator(LotGenerator::repeatableSeeds(seed));
}

// One row of the cells as a CSV line: the given columns, in their order.
QString csvLine(const CellStore& cells, int row, const QList<int>& columns)
{
    QStringList quoted;
    for (const int column : columns)
        quoted << csvField(cells.text(column, row));
    return quoted.join(u';');
}

ReportHead headOf(const LoadedPartyTable& table, const QString& date)
{
    return {.date = date, .electionYear = table.electionYear, .caption = table.caption};
}

} // namespace

int confirmPartyCount(LoadedPartyTable& table)
{
    const auto count = tryParseInteger(table.partyCountText);
    if (!count || *count < 1 || *count > MaxSeatFileParties)
        throw ReportRefused(Message::PartyCount);
    for (int row = 1; row <= *count + 1; ++row)
        table.partyTable.setText(PartyColumn::Number, row, decimalText(row));
    return *count;
}

Report resultReport(LoadedPartyTable& table, int seats, std::optional<quint32> seed,
                    ReportFormat format, const QString& date)
{
    const int count = confirmPartyCount(table);
    CellStore totals(6, 1);
    totals.setText(TotalsColumn::Label, 0, QStringLiteral("Sammanräknat"));
    ResultCalculation calculation;
    const QString seatsText = decimalText(seats);
    Report report;
    switch (allocateResult(table.partyTable, count, totals, seatsText, calculation)) {
    case ResultOutcome::SeatCountRefused:
        throw ReportRefused(Message::SeatCount);
    case ResultOutcome::NoMandates:
        throw ReportRefused(Message::NoMandates);
    case ResultOutcome::StoppedForLots:
        if (!seed) {
            report.seatsAwaitingDraw = seats - (calculation.LotSeat - 1);
            break;
        }
        {
            LotGenerator generator = seededGenerator(*seed);
            drawResultLots(table.partyTable, totals, seatsText, calculation, generator);
        }
        report.drawn = true;
        break;
    case ResultOutcome::Completed:
        break;
    }

    if (format == ReportFormat::Csv) {
        QStringList lines{QStringLiteral("Parti;Mandat;Platser;Lottning")};
        for (int row = 1; row <= count; ++row)
            lines << csvLine(
                table.partyTable, row,
                {PartyColumn::Name, PartyColumn::Mandates, PartyColumn::Seats, PartyColumn::Lot});
        report.bytes = crlfLines(lines);
        return report;
    }
    TextBytesOutput output;
    PrintResult({.head = headOf(table, date),
                 .partyCountText = table.partyCountText,
                 .partyTable = table.partyTable,
                 .totals = totals},
                output);
    report.bytes = output.bytes();
    return report;
}

namespace {

// A cell of the overview as CSV fields: the seats ("3", or empty without a seat) and the
// drawing's mark ("L", "L*" or empty).
std::pair<QString, QString> seatsAndMark(const QString& cell)
{
    const qsizetype mark = cell.indexOf(u'L');
    return mark < 0 ? std::pair{cell, QString()} : std::pair{cell.left(mark), cell.mid(mark)};
}

} // namespace

Report overviewReport(const LoadedPartyTable& table, int maximum, std::optional<quint32> seed,
                      ReportFormat format, const QString& date)
{
    if (maximum < 1 || maximum > MaxOverviewCommitteeSize)
        throw ReportRefused(Message::SeatCount);
    const auto count = tryParseInteger(table.partyCountText).value_or(0);
    const int columns = std::clamp(count + 1, 1, OverviewStoreColumns);
    const int rows = maximum + OverviewRow::FirstResult;

    CellStore grid(OverviewStoreColumns, OverviewStoreRows);
    labelOverviewGrid(grid, rows);
    for (int party = 1; party < columns; ++party) {
        grid.setText(party, OverviewRow::Names, table.partyTable.text(PartyColumn::Name, party));
        grid.setText(party, OverviewRow::Mandates,
                     table.partyTable.text(PartyColumn::Mandates, party));
    }
    OverviewCalculation calculation;
    try {
        if (seed) {
            LotGenerator generator = seededGenerator(*seed);
            allocateOverview(grid, columns - 1, rows - OverviewRow::FirstResult,
                             decimalText(maximum), calculation, generator);
        } else {
            allocateOverviewWithoutDrawing(grid, columns - 1, rows - OverviewRow::FirstResult,
                                           decimalText(maximum), calculation);
        }
    } catch (const ConversionError& error) {
        throw ReportRefused(QStringLiteral("ett mandattal är inget heltal (%1)").arg(error.text()));
    }

    // A size with a tie for its last seats has its tied parties marked "L": drawn, or waiting.
    Report report;
    for (int row = OverviewRow::FirstResult; row < rows; ++row)
        for (int column = 1; column < columns; ++column)
            if (grid.text(column, row).contains(u'L')) {
                if (seed)
                    report.drawn = true;
                else
                    report.sizesAwaitingDraw << row - OverviewRow::FirstResult + 1;
                break;
            }

    if (format == ReportFormat::Csv) {
        QStringList lines{QStringLiteral("storlek;parti;mandat;platser;lottning")};
        for (int row = OverviewRow::FirstResult; row < rows; ++row)
            for (int column = 1; column < columns; ++column) {
                const auto [seats, mark] = seatsAndMark(grid.text(column, row));
                lines << QStringList{decimalText(row - OverviewRow::FirstResult + 1),
                                     csvField(grid.text(column, OverviewRow::Names)),
                                     csvField(grid.text(column, OverviewRow::Mandates)), seats,
                                     mark}
                             .join(u';');
            }
        report.bytes = crlfLines(lines);
        return report;
    }
    TextBytesOutput output;
    PrintOverview({.head = headOf(table, date),
                   .maximumText = decimalText(maximum),
                   .partyCountText = table.partyCountText,
                   .grid = grid},
                  output);
    report.bytes = output.bytes();
    return report;
}
