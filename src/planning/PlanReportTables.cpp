#include "PlanReportTables.h"

namespace Planning {

ReportTable partiesTable(const PlanReportDocument& document)
{
    ReportTable table{
        {QStringLiteral("Parti"), QStringLiteral("Beteckning"), QStringLiteral("Mandat")},
        {false, false, true},
        {}};
    for (const ReportParty& party : document.parties)
        table.rows.append({party.abbreviation, party.fullName, QString::number(party.mandates)});
    table.rows.append(
        {QStringLiteral("Summa"), QString(), QString::number(document.totalMandates)});
    return table;
}

ReportTable groupsTable(const ReportScenario& scenario)
{
    const bool cooperation = scenario.scenario == Scenario::Cooperation;
    ReportTable table;
    table.headings << QStringLiteral("Grupp");
    table.rightAligned << false;
    if (cooperation) {
        table.headings << QStringLiteral("Partier");
        table.rightAligned << false;
    }
    table.headings << QStringLiteral("Mandat") << QStringLiteral("Säkra")
                   << QStringLiteral("Lottade") << QStringLiteral("Platser")
                   << QStringLiteral("Når kravet");
    table.rightAligned << true << true << true << true << false;
    for (const ReportGroupRow& group : scenario.groups) {
        QStringList row{group.group};
        if (cooperation)
            row << group.parties.join(QStringLiteral(", "));
        QString drawn;
        if (!group.drawnAmong.isEmpty())
            drawn = group.seats.decided() ? QString::number(group.drawnSeats)
                                          : QStringLiteral("lottas");
        row << QString::number(group.mandates) << QString::number(group.sureSeats) << drawn
            << seatsText(group.seats)
            << (group.canDemand ? QStringLiteral("ja") : QStringLiteral("nej"));
        table.rows.append(row);
    }
    return table;
}

ReportTable seatOrderTable(const ReportSeatOrder& order)
{
    ReportTable table{{QStringLiteral("Plats"), QStringLiteral("Grupp"), QStringLiteral("Mandat"),
                       QStringLiteral("Delare"), QStringLiteral("Jämförelsetal"), QString()},
                      {true, false, true, true, false, false},
                      {}};
    const QList<ReportSeat>& seats = order.seats;
    for (qsizetype i = 0; i < seats.size(); ++i) {
        const ReportSeat& seat = seats.at(i);
        QString label = QString::number(seat.seat);
        QString note = seatMarkText(seat.mark);
        if (seat.waiting) {
            if (seats.last().seat != seat.seat)
                label += QStringLiteral("–%1").arg(seats.last().seat);
            note = QStringLiteral("lottas");
            i = seats.size() - 1;
        }
        for (const ReportClaim& claim : seat.claims) {
            table.rows.append({label, claim.group, QString::number(claim.mandates),
                               QString::number(claim.divisor), claim.number().fullText(), note});
            label.clear();
        }
    }
    return table;
}

ReportTable comparisonTable(const ReportElection& election)
{
    ReportTable table{{QStringLiteral("Parti"), QStringLiteral("Mandat"), QStringLiteral("Ensam"),
                       QStringLiteral("Grupp"), QStringLiteral("Gruppen ensam"),
                       QStringLiteral("Gruppen med samverkan"), QStringLiteral("Skillnad")},
                      {false, true, true, false, true, true, true},
                      {}};
    for (const ReportComparisonRow& row : election.comparison)
        table.rows.append({row.party, QString::number(row.mandates), row.alone, row.group,
                           row.groupAlone, row.groupTogether, row.difference});
    return table;
}

} // namespace Planning
