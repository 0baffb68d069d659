#include "ResultTables.h"

namespace Planning {

namespace {

const QString Yes = QStringLiteral("ja");
const QString No = QStringLiteral("nej");

// The sure, drawn and total seats of one or more groups of a calculation, added up.
struct SeatFigures
{
    int sure = 0;
    SeatRange seats;
    QString drawn; // empty: no drawing concerns them; "lottas" while it waits; else the seats won
};

SeatFigures figuresOf(const ExactDHondt& allocation, const QList<int>& groups)
{
    SeatFigures figures;
    bool inDraw = false;
    int drawn = 0;
    for (int group : groups) {
        figures.sure += allocation.sureSeats.at(group);
        drawn += allocation.drawnSeats.at(group);
        inDraw = inDraw || (allocation.tie && allocation.tie->involves(group));
    }
    figures.seats = allocation.seats(groups);
    // A cooperation holding all but fewer of the tied parties than the drawn seats is sure of
    // some of them, or of all: no "lottas" for a sure count.
    if (inDraw)
        figures.drawn = figures.seats.decided()
                            ? QString::number(figures.seats.least - figures.sure)
                            : QStringLiteral("lottas");
    return figures;
}

QStringList figureCells(const SeatFigures& figures)
{
    return {seatsText(figures.seats), QString::number(figures.sure), figures.drawn};
}

int indexOf(const QList<Group>& groups, const QString& name)
{
    for (int i = 0; i < groups.size(); ++i)
        if (groups.at(i).name == name)
            return i;
    return -1;
}

QString canDemand(int mandates, int required)
{
    return mandates >= required ? Yes : No;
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
    if (names.size() <= 1)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" eller ") +
           names.last();
}

QStringList seatCells(const ReportSeat* seat, bool next)
{
    if (!seat || seat->claims.isEmpty())
        return {QString(), QString(), QString()};
    QString note = seatMarkText(seat->mark);
    if (next && seat->waiting)
        note = QStringLiteral("förloraren i lottningen");
    else if (seat->waiting || (next && seat->claims.size() > 1))
        note = QStringLiteral("lottas");
    const QString number = seat->claims.size() == 1 ? seat->claims.first().number().fullText()
                                                    : plain(claimNumbersText(seat->claims));
    return {eitherOf(seat->claims), number, note};
}

} // namespace

ReportTable sideBySideGroupsTable(const ElectionOutcome& outcome)
{
    const ElectionResult& alone = outcome.alone;
    ReportTable table;
    table.headings << QStringLiteral("Grupp") << QStringLiteral("Mandat");
    table.rightAligned << false << true;
    if (!outcome.together) {
        table.headings << QStringLiteral("Platser") << QStringLiteral("Säkra")
                       << QStringLiteral("Lottade") << QStringLiteral("Kan begära");
        table.rightAligned << true << true << true << false;
        for (int g = 0; g < alone.groups.size(); ++g) {
            const Group& group = alone.groups.at(g);
            table.rows.append(QStringList{group.name, QString::number(group.mandates)} +
                              figureCells(figuresOf(alone.allocation, {g})) +
                              QStringList{canDemand(group.mandates, outcome.required)});
        }
        return table;
    }

    table.headings << QStringLiteral("Ensam\nplatser") << QStringLiteral("Ensam\nsäkra")
                   << QStringLiteral("Ensam\nlottade") << QStringLiteral("Samverkan\nplatser")
                   << QStringLiteral("Samverkan\nsäkra") << QStringLiteral("Samverkan\nlottade")
                   << QStringLiteral("Skillnad") << QStringLiteral("Kan\nbegära");
    table.rightAligned << true << true << true << true << true << true << true << false;
    const ElectionResult& together = *outcome.together;
    for (int g = 0; g < together.groups.size(); ++g) {
        const Group& group = together.groups.at(g);
        QList<int> members;
        for (const QString& party : group.parties)
            members.append(indexOf(alone.groups, party));
        std::optional<int> difference;
        for (const PartyComparison& party : outcome.comparison)
            if (party.group == group.name)
                difference = party.difference;
        table.rows.append(
            QStringList{group.name, QString::number(group.mandates)} +
            figureCells(figuresOf(alone.allocation, members)) +
            figureCells(figuresOf(together.allocation, {g})) +
            QStringList{differenceText(difference), canDemand(group.mandates, outcome.required)});
        if (!group.cooperation)
            continue;
        // The cooperation's parties, each alone, below it.
        for (int member : members) {
            const Group& party = alone.groups.at(member);
            table.rows.append(
                QStringList{QStringLiteral("   ") + party.name, QString::number(party.mandates)} +
                figureCells(figuresOf(alone.allocation, {member})) +
                QStringList{QString(), QString(), QString(), QString(),
                            canDemand(party.mandates, outcome.required)});
        }
    }
    return table;
}

ReportTable sideBySideSeatOrderTable(const ReportElection& election)
{
    ReportTable table;
    table.headings << QStringLiteral("Plats");
    table.rightAligned << true;
    qsizetype seats = 0;
    for (const ReportScenario& scenario : election.scenarios) {
        table.headings << (scenario.scenario == Scenario::Alone
                               ? QStringLiteral("Varje parti\nför sig")
                               : QStringLiteral("Med\nsamverkan"))
                       << QStringLiteral("Jämförelsetal") << QStringLiteral("Anmärkning");
        table.rightAligned << false << false << false;
        seats = std::max(seats, scenario.seatOrder.seats.size());
    }
    for (qsizetype i = 0; i < seats; ++i) {
        QStringList row{QString::number(i + 1)};
        for (const ReportScenario& scenario : election.scenarios) {
            const QList<ReportSeat>& order = scenario.seatOrder.seats;
            row += seatCells(i < order.size() ? &order.at(i) : nullptr, false);
        }
        table.rows.append(row);
    }
    QStringList next{QStringLiteral("Nästa")};
    bool anyNext = false;
    for (const ReportScenario& scenario : election.scenarios) {
        const ReportSeat& seat = scenario.seatOrder.next;
        next += seatCells(scenario.noMandates ? nullptr : &seat, true);
        anyNext = anyNext || !seat.claims.isEmpty();
    }
    if (anyNext)
        table.rows.append(next);
    return table;
}

} // namespace Planning
