/*
 * Builds the seat-order report of one calculation from a loaded party table. It checks the seat
 * count, the party count and each party's mandates, and throws ReportRefused on the first failure.
 * It then allocates the seats by exact D'Hondt over the mandates and renders the seat order as
 * CSV, or as a caption line followed by the text table. The result is returned as CR LF lines.
 */
#include "SeatOrderReport.h"

#include "ExactDHondt.h"
#include "IntegerText.h"
#include "Messages.h"
#include "PartyColumns.h"
#include "PlanReportCsv.h"
#include "PlanReportText.h"
#include "ProblemList.h"
#include "SeatFile.h"
#include "Windows1252.h"

namespace {

constexpr int MaxSeats = 30; // as "&Beräkna"

} // namespace

Report seatOrderReport(const LoadedPartyTable& table, int seats, ReportFormat format)
{
    if (seats < 1 || seats > MaxSeats)
        throw ReportRefused(Message::SeatCount);
    // A party count that is no integer becomes 0 and is refused along with 0 itself.
    const int count = tryParseInteger(table.partyCountText).value_or(0);
    if (count < 1 || count > MaxSeatFileParties)
        throw ReportRefused(Message::PartyCount);
    QStringList names;
    QList<int> mandates;
    int total = 0;
    // Rows 1 to count are read.
    for (int row = 1; row <= count; ++row) {
        names << table.partyTable.text(PartyColumn::Name, row);
        // As "&Beräkna" reads them: a text that is no number counts as 0.
        const int value =
            tryParseInteger(table.partyTable.text(PartyColumn::Mandates, row)).value_or(0);
        // The first party out of range stops the report, and the message names that party and its
        // value.
        if (value < 0 || value > Planning::MaxPartyMandates)
            throw ReportRefused(QStringLiteral("partiet %1 har %2 mandat; platsernas ordning "
                                               "räknas för 0–%3 mandat")
                                    .arg(quoted(names.last()))
                                    .arg(value)
                                    .arg(Planning::MaxPartyMandates));
        mandates << value;
        total += value;
    }
    // With no mandates at all there is nothing to divide, so the report is refused.
    if (total == 0)
        throw ReportRefused(Message::NoMandates);

    const Planning::ReportSeatOrder order =
        Planning::seatOrderOf(Planning::allocateDHondt(mandates, seats), names);
    // Text example: 5 seats and caption "X" give "Platsernas ordning, 5 platser: X", a blank line,
    // and then the table with its "nästa" rows.
    const QString text = format == ReportFormat::Csv
                             ? Planning::seatOrderCsv(order)
                             : QStringLiteral("Platsernas ordning, %1 platser: %2\n\n")
                                       .arg(seats)
                                       .arg(table.caption) +
                                   Planning::seatOrderTableText(order);
    QStringList lines = text.split(u'\n');
    lines.removeLast(); // after the last line end
    Report report;
    report.bytes = crlfLines(lines);
    return report;
}
