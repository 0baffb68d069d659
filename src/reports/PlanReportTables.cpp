/*
 * Builds the report's tables as cells and sizes and wraps their columns for both the text and the
 * PDF renderings. Each builder fills a ReportTable's headings, per-column alignment and wrap
 * flags, then appends one row per item, its cells in heading order, so every row and per-column
 * list matches the headings in length. fittedWidths and wrappedCell measure nothing themselves: a
 * caller passes widths, or a function that measures a text, in its own unit, whether characters or
 * font advances.
 */
#include "PlanReportTables.h"

#include <QHash>

#include <algorithm>

namespace Planning {

ReportTable summaryTable(const PlanReportDocument& document)
{
    // The braces fill the members in order: headings, rightAligned, rows (empty here), wraps. The
    // name columns wrap, and the counts stand to the right.
    ReportTable table{{QStringLiteral("Nämnd"), QStringLiteral("Grupp"),
                       QStringLiteral("Ledamöter"), QStringLiteral("Ersättare")},
                      {false, false, true, true},
                      {},
                      {true, true, false, false}};
    for (const ReportSummaryRow& row : document.summary)
        table.rows.append({row.committee, row.group, row.members, row.substitutes});
    return table;
}

ReportTable partiesTable(const PlanReportDocument& document)
{
    ReportTable table{
        {QStringLiteral("Parti"), QStringLiteral("Beteckning"), QStringLiteral("Mandat")},
        {false, false, true},
        {},
        {true, true, false}};
    for (const ReportParty& party : document.parties)
        table.rows.append({party.abbreviation, party.fullName, QString::number(party.mandates)});
    // The closing row shows document.totalMandates as given; it is not summed from the rows above.
    table.rows.append(
        {QStringLiteral("Summa"), QString(), QString::number(document.totalMandates)});
    return table;
}

ReportTable groupsTable(const ReportScenario& scenario)
{
    // A cooperation scenario gets a "Partier" column after "Grupp". headings, rightAligned and
    // wraps are always appended in step, so each column keeps its own flags.
    const bool cooperation = scenario.scenario == Scenario::Cooperation;
    ReportTable table;
    table.headings << QStringLiteral("Grupp");
    table.rightAligned << false;
    table.wraps << true;
    if (cooperation) {
        table.headings << QStringLiteral("Partier");
        table.rightAligned << false;
        table.wraps << true;
    }
    table.headings << QStringLiteral("Mandat") << QStringLiteral("Säkra")
                   << QStringLiteral("Lottade") << QStringLiteral("Platser")
                   << QStringLiteral("Kan begära");
    table.rightAligned << true << true << true << true << false;
    table.wraps << false << false << false << false << false;
    for (const ReportGroupRow& group : scenario.groups) {
        QStringList row{group.group};
        if (cooperation)
            row << group.parties.join(QStringLiteral(", "));
        // "Lottade" is empty for a group in no draw. A group in a draw shows its drawn seats once
        // the seats are decided, and "lottas" until then.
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
                      {},
                      {false, true, false, false, false, false}};
    const QList<ReportSeat>& seats = order.seats;
    for (qsizetype i = 0; i < seats.size(); ++i) {
        const ReportSeat& seat = seats.at(i);
        QString label = QString::number(seat.seat);
        QString note = seatMarkText(seat.mark);
        // A waiting seat stands for every seat from it to the last one, which assumes the waiting
        // seats come last. With seat 5 waiting and 7 as the last seat, the label reads "5–7".
        // Setting i to the last index ends the loop after this block.
        if (seat.waiting) {
            if (seats.last().seat != seat.seat)
                label += QStringLiteral("–%1").arg(seats.last().seat);
            note = QStringLiteral("lottas");
            i = seats.size() - 1;
        }
        // Each claim gets its own row. Only the seat's first row carries the label; the rows after
        // it leave the column blank.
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
    ReportTable table{{QStringLiteral("Grupp"), QStringLiteral("Mandat"), QStringLiteral("Ensam"),
                       QStringLiteral("Med samverkan"), QStringLiteral("Skillnad")},
                      {false, true, true, true, true},
                      {},
                      {true, false, false, false, false}};
    for (const ReportComparisonRow& row : election.comparison)
        table.rows.append({(row.partOfCooperation ? QStringLiteral("  ") : QString()) + row.group,
                           QString::number(row.mandates), row.alone, row.together, row.difference});
    return table;
}

QList<qreal> fittedWidths(const QList<qreal>& natural, const QList<qreal>& least,
                          const QList<bool>& wraps, qreal available)
{
    QList<qreal> widths = natural;
    qreal total = 0;
    for (qreal width : natural)
        total += width;
    // When the columns fit, or when no column may wrap, the natural widths are returned even if
    // they are wider than the page.
    if (total <= available || wraps.isEmpty())
        return widths;
    // The columns that wrap share the room the others leave: one that needs less than an
    // equal share keeps its width, one whose heading needs more gets that, the rest share.
    qreal room = available;
    QList<qsizetype> sharing;
    for (qsizetype c = 0; c < natural.size(); ++c) {
        if (wraps.at(c))
            sharing.append(c);
        else
            room -= natural.at(c);
    }
    bool settled = false;
    // Fixing one column changes the room and so every other column's share. The loop therefore
    // fixes one column at a time and starts over, until a pass fixes none. Example: room 40 for
    // two wrapping columns, naturals 10 and 50, least 5 and 8. The share is 20, so the first
    // column keeps 10 and the room drops to 30. The second column gets max(8, 30) = 30.
    while (!settled && !sharing.isEmpty()) {
        settled = true;
        const qreal share = room / static_cast<qreal>(sharing.size());
        for (qsizetype i = 0; i < sharing.size(); ++i) {
            const qsizetype c = sharing.at(i);
            const qreal fixed = natural.at(c) <= share ? natural.at(c)
                                : least.at(c) >= share ? least.at(c)
                                                       : -1;
            if (fixed < 0)
                continue;
            widths[c] = fixed;
            room -= fixed;
            sharing.removeAt(i);
            settled = false;
            break;
        }
    }
    // If the fixed columns have used up the room, the share can fall below a column's heading,
    // even below zero. max then keeps each column at its least width.
    for (qsizetype c : sharing)
        widths[c] = std::max(least.at(c), room / static_cast<qreal>(sharing.size()));
    return widths;
}

QStringList wrappedCell(const QString& text, qreal width,
                        const std::function<qreal(const QString&)>& advance)
{
    // A text that fits is returned whole, with its blanks as they are.
    if (advance(text) <= width)
        return {text};
    const qreal blank = advance(QStringLiteral(" "));
    QStringList lines;
    QString line;
    qreal lineWidth = 0;
    QHash<QString, qreal> characterWidths;
    const auto endLine = [&] {
        if (!line.isEmpty())
            lines.append(line);
        line.clear();
        lineWidth = 0;
    };
    // Splitting with SkipEmptyParts collapses runs of blanks, so a wrapped text has single blanks
    // between its words.
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const qreal wordWidth = advance(word);
        if (!line.isEmpty() && lineWidth + blank + wordWidth <= width) {
            line += QLatin1Char(' ');
            line += word;
            lineWidth += blank + wordWidth;
            continue;
        }
        // A word that does not fit after the current line starts a new line. A word wider than the
        // column is broken onto fresh lines, and its last piece stays open so the next word can
        // join it.
        endLine();
        if (wordWidth <= width) {
            line = word;
            lineWidth = wordWidth;
            continue;
        }
        // A word wider than the column, broken between its characters (a surrogate pair is
        // one character), each kind measured once: a measurement shapes its text.
        for (qsizetype i = 0; i < word.size();) {
            // A high surrogate at the end of the word, with no partner after it, is taken as a
            // character of length 1.
            const qsizetype length = word.at(i).isHighSurrogate() && i + 1 < word.size() ? 2 : 1;
            const QString character = word.mid(i, length);
            auto measured = characterWidths.constFind(character);
            if (measured == characterWidths.constEnd())
                measured = characterWidths.insert(character, advance(character));
            const qreal characterWidth = *measured;
            // A line that is still empty takes its first character even when that character alone
            // is wider than the column. This keeps the loop moving forward.
            if (!line.isEmpty() && lineWidth + characterWidth > width)
                endLine();
            line += character;
            lineWidth += characterWidth;
            i += length;
        }
    }
    endLine();
    return lines;
}

} // namespace Planning
