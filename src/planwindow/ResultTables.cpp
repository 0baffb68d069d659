/*
 * Builds the planning window's two tables for one election from the report's scenarios: the groups
 * with their seats, sure seats and drawn seats, alone and with cooperation, and each scenario's
 * seat order side by side. The first scenario is read as each party alone. A second scenario, when
 * there is one, is read as with cooperation and matched row by row against the comparison. Small
 * helpers turn a group's figures and a seat's claims into cells.
 */
#include "ResultTables.h"

#include <QHash>

namespace Planning {

namespace {

const QString Yes = QStringLiteral("ja");
const QString No = QStringLiteral("nej");

// The seats, sure seats and drawn seats of a group as the report gives them (a cooperation's
// parties alone added up), as cells.
QStringList figureCells(const QString& seats, int sure, bool inDraw)
{
    // A count that a waiting draw leaves open is a range ("0 eller 1", "0–2"); a sure count,
    // of a cooperation holding every tied party, is a number, and no "lottas" for it.
    QString drawn;
    // Drawn seats are the seats minus the sure seats only when the seats text is a whole number:
    // seats "3" with 2 sure gives "1". A range such as "0–2" does not parse, so that cell reads
    // "lottas".
    if (inDraw) {
        bool whole = false;
        const int count = seats.toInt(&whole);
        drawn = whole ? QString::number(count - sure) : QStringLiteral("lottas");
    }
    // Outside a draw the drawn cell stays empty.
    return {seats, QString::number(sure), drawn};
}

QStringList figureCells(const ReportGroupRow& row)
{
    return figureCells(seatsText(row.seats), row.sureSeats, !row.drawnAmong.isEmpty());
}

QString canDemand(bool can)
{
    return can ? Yes : No;
}

QString plain(QString text)
{
    return text.replace(QChar::Nbsp, u' ');
}

// "B", "B eller C", "A, B eller C".
QString eitherOf(const QList<ReportClaim>& claims)
{
    QStringList names;
    for (const ReportClaim& claim : claims)
        names.append(claim.group);
    // One claim gives its bare name and none gives an empty string; B, C and D give "B, C eller
    // D".
    if (names.size() <= 1)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" eller ") +
           names.last();
}

QStringList seatCells(const ReportSeat* seat, bool next)
{
    // A missing seat, or one without claims, gives three empty cells so that the row keeps its
    // columns.
    if (!seat || seat->claims.isEmpty())
        return {QString(), QString(), QString()};
    QString note = seatMarkText(seat->mark);
    // For the next seat, a waiting draw means the loser of that drawing takes it. Several claims
    // without a wait are drawn as well; otherwise the seat's own mark text stands.
    if (next && seat->waiting)
        note = QStringLiteral("förloraren i lottningen");
    else if (seat->waiting || (next && seat->claims.size() > 1))
        note = QStringLiteral("lottas");
    // Several claims list all their numbers, with non-breaking spaces made plain so that the seat
    // order view can wrap the text between words.
    const QString number = seat->claims.size() == 1 ? seat->claims.first().number().fullText()
                                                    : plain(claimNumbersText(seat->claims));
    return {eitherOf(seat->claims), number, note};
}

} // namespace

ReportTable sideBySideGroupsTable(const ReportElection& election)
{
    // The election must have at least one scenario; the first is taken as each party alone.
    const ReportScenario& alone = election.scenarios.constFirst();
    ReportTable table;
    table.headings << QStringLiteral("Grupp") << QStringLiteral("Mandat");
    table.rightAligned << false << true;
    // With a single scenario the table has six columns and one row for each group.
    if (election.scenarios.size() < 2) {
        table.headings << QStringLiteral("Platser") << QStringLiteral("Säkra")
                       << QStringLiteral("Lottade") << QStringLiteral("Kan begära");
        table.rightAligned << true << true << true << false;
        for (const ReportGroupRow& group : alone.groups)
            table.rows.append(QStringList{group.group, QString::number(group.mandates)} +
                              figureCells(group) + QStringList{canDemand(group.canDemand)});
        return table;
    }

    table.headings << QStringLiteral("Ensam\nplatser") << QStringLiteral("Ensam\nsäkra")
                   << QStringLiteral("Ensam\nlottade") << QStringLiteral("Samverkan\nplatser")
                   << QStringLiteral("Samverkan\nsäkra") << QStringLiteral("Samverkan\nlottade")
                   << QStringLiteral("Skillnad") << QStringLiteral("Kan\nbegära");
    table.rightAligned << true << true << true << true << true << true << true << false;
    // Pointers into the first scenario's groups, which live in the election for as long as the
    // table is being built.
    QHash<QString, const ReportGroupRow*> parties;
    for (const ReportGroupRow& party : alone.groups)
        parties.insert(party.group, &party);
    // The comparison has the groups with cooperation in their order, each cooperation's
    // parties below it.
    const QList<ReportGroupRow>& together = election.scenarios.at(1).groups;
    qsizetype next = 0;
    for (const ReportComparisonRow& row : election.comparison) {
        if (row.partOfCooperation) {
            // Every party of a cooperation must appear among the groups alone, since the pointer
            // found is used without a check.
            const ReportGroupRow& party = *parties.value(row.group);
            table.rows.append(
                QStringList{QStringLiteral("   ") + party.group, QString::number(party.mandates)} +
                figureCells(party) +
                QStringList{QString(), QString(), QString(), QString(),
                            canDemand(party.canDemand)});
            continue;
        }
        // Each row that is not a party of a cooperation takes the next group of the cooperation
        // scenario, so the comparison must list them in that scenario's order.
        const ReportGroupRow& group = together.at(next++);
        QStringList aloneCells;
        if (group.parties.isEmpty()) {
            aloneCells = figureCells(*parties.value(group.group));
        } else {
            // A cooperation's figures alone take the seats from the comparison row and add up the
            // sure seats of its parties: parties with 1 and 2 sure seats give 3. It is in a draw
            // if any of its parties is.
            int sure = 0;
            bool inDraw = false;
            for (const QString& name : group.parties) {
                const ReportGroupRow& party = *parties.value(name);
                sure += party.sureSeats;
                inDraw = inDraw || !party.drawnAmong.isEmpty();
            }
            aloneCells = figureCells(row.alone, sure, inDraw);
        }
        table.rows.append(QStringList{group.group, QString::number(group.mandates)} + aloneCells +
                          figureCells(group) +
                          QStringList{row.difference, canDemand(group.canDemand)});
    }
    return table;
}

ReportTable sideBySideSeatOrderTable(const ReportElection& election)
{
    ReportTable table;
    table.headings << QStringLiteral("Plats");
    table.rightAligned << true;
    // The longest seat order sets the number of rows; a shorter scenario gets empty cells for the
    // places it lacks.
    qsizetype seats = 0;
    for (const ReportScenario& scenario : election.scenarios) {
        table.headings << (scenario.scenario == Scenario::Alone
                               ? QStringLiteral("Varje parti\nför sig")
                               : QStringLiteral("Med\nsamverkan"))
                       << QStringLiteral("Jämförelsetal") << QStringLiteral("Anmärkning");
        table.rightAligned << false << false << false;
        seats = std::max(seats, scenario.seatOrder.seats.size());
    }
    // The seats that wait for a drawing have the same cells: built once, shared by their rows.
    QList<QStringList> waiting(election.scenarios.size());
    for (qsizetype i = 0; i < seats; ++i) {
        QStringList row{QString::number(i + 1)};
        for (qsizetype s = 0; s < election.scenarios.size(); ++s) {
            const QList<ReportSeat>& order = election.scenarios.at(s).seatOrder.seats;
            const ReportSeat* seat = i < order.size() ? &order.at(i) : nullptr;
            if (seat && seat->waiting) {
                if (waiting.at(s).isEmpty())
                    waiting[s] = seatCells(seat, false);
                row += waiting.at(s);
            } else {
                row += seatCells(seat, false);
            }
        }
        table.rows.append(row);
    }
    QStringList next{QStringLiteral("Nästa")};
    bool anyNext = false;
    for (const ReportScenario& scenario : election.scenarios) {
        const ReportSeat& seat = scenario.seatOrder.next;
        // A scenario with no mandates shows empty next-seat cells. The "Nästa" row is added only
        // when some scenario's next seat has claims.
        next += seatCells(scenario.noMandates ? nullptr : &seat, true);
        anyNext = anyNext || !seat.claims.isEmpty();
    }
    if (anyNext)
        table.rows.append(next);
    return table;
}

} // namespace Planning
