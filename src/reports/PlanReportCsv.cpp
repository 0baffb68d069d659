/*
 * Turns a built report into semicolon-separated text. planCsv writes one line per group for every
 * committee, election and scenario. The two seat-order exports share seatOrderLines, which turns
 * each seat into its place, groups, mandates, divisors and comparison numbers. Every line passes
 * through line, so each field is written by csvField.
 */
#include "PlanReportCsv.h"

#include "CsvFields.h"

namespace Planning {

namespace {

// Between the groups sharing a seat: a group's name may hold "+" ("M+KD+L"), and a plan
// accepts any name, so the join is a text no real name is made of.
const QString Join = QStringLiteral(" | ");

// Each field is written by csvField, the fields are joined by ';', and the line ends with a
// newline. An empty list still gives a line holding only "\n".
QString line(const QStringList& fields)
{
    QStringList quoted;
    for (const QString& text : fields)
        quoted.append(csvField(text));
    return quoted.join(u';') + u'\n';
}

// The four lists grow together, one entry per claim, so the nth part of each joined field belongs
// to the same group. For example, claims of A (3 mandates, divisor 4) and B (2, divisor 3) give "A
// | B", "3 | 2" and "4 | 3". A seat with no claims gives empty fields after its place.
QStringList seatFields(const QString& place, const ReportSeat& seat)
{
    QStringList groups, mandates, divisors, numbers;
    for (const ReportClaim& claim : seat.claims) {
        groups.append(claim.group);
        mandates.append(QString::number(claim.mandates));
        divisors.append(QString::number(claim.divisor));
        numbers.append(claim.number().text());
    }
    return {place, groups.join(Join), mandates.join(Join), divisors.join(Join), numbers.join(Join)};
}

QList<QStringList> seatOrderLines(const ReportSeatOrder& order)
{
    QList<QStringList> lines;
    for (const ReportSeat& seat : order.seats)
        lines.append(seatFields(QString::number(seat.seat), seat));
    // The next seat is left out when it has no claims, which happens when no group has mandates.
    // The numbered seats are written either way.
    if (!order.next.claims.isEmpty())
        lines.append(seatFields(QStringLiteral("nasta"), order.next));
    return lines;
}

} // namespace

QString planCsv(const PlanReportDocument& document)
{
    QString csv = QStringLiteral("namnd;val;scenario;grupp;mandat;platser;sakra;lottas;krav;"
                                 "kanbegara\n");
    // "platser" stays empty while a group's seats are still open (a range such as "0 eller 1");
    // "sakra" always holds the sure seats.
    for (const ReportCommittee& committee : document.committees)
        for (const ReportElection& election : committee.elections)
            for (const ReportScenario& scenario : election.scenarios)
                for (const ReportGroupRow& group : scenario.groups)
                    csv += line(
                        {committee.name, electionKey(election.election),
                         scenarioKey(scenario.scenario), group.group,
                         QString::number(group.mandates),
                         group.seats.decided() ? QString::number(group.seats.least) : QString(),
                         QString::number(group.sureSeats),
                         group.drawnAmong.isEmpty() ? QStringLiteral("nej") : QStringLiteral("ja"),
                         QString::number(election.required),
                         group.canDemand ? QStringLiteral("ja") : QStringLiteral("nej")});
    return csv;
}

QString committeeSeatOrderCsv(const ReportCommittee& committee)
{
    QString csv = QStringLiteral("val;scenario;plats;grupp;mandat;delare;jamforelsetal\n");
    // Each seat line is prefixed with its election and scenario keys, so the seat orders of every
    // election and scenario share one table.
    for (const ReportElection& election : committee.elections)
        for (const ReportScenario& scenario : election.scenarios)
            for (const QStringList& fields : seatOrderLines(scenario.seatOrder))
                csv += line(
                    QStringList{electionKey(election.election), scenarioKey(scenario.scenario)} +
                    fields);
    return csv;
}

QString seatOrderCsv(const ReportSeatOrder& order)
{
    QString csv = QStringLiteral("plats;grupp;mandat;delare;jamforelsetal\n");
    for (const QStringList& fields : seatOrderLines(order))
        csv += line(fields);
    return csv;
}

} // namespace Planning
