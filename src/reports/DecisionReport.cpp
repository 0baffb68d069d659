/*
 * Builds the council's decision on committee elections as print sections and renders them as text,
 * PDF or OpenDocument text. buildDecision makes an opening section (title, term and print date,
 * and the act's rule for the substitutes' order), then one section per committee from
 * committeeSection. That section nests electionPieces, a substitute-order table, the draws and the
 * warnings as parts. Text and PDF go through printText and printPdf. The ODT path walks the same
 * sections depth-first with appendSection and appendPieces, and passes one QTextCursor and one
 * `first` flag through every call.
 */
#include "DecisionReport.h"

#include "JoinedNames.h"
#include "PdfPages.h"

#include <QBuffer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>

namespace Planning {

namespace {

// Year-month-day in ISO 8601 form, the same for the term and the print date.
QString dateText(const QDate& date)
{
    return date.toString(Qt::ISODate);
}

// Only exactly one seat is singular, so 0 gives "0 platser" and 3 gives "3 platser".
QString seatsText(int seats)
{
    return seats == 1 ? QStringLiteral("1 plats") : QStringLiteral("%1 platser").arg(seats);
}

// What the section shows: the persons elected at the meeting, or the proposal and the case
// it follows.
QString sourceText(const Plan& plan, const Committee& committee, const CommitteePersons& persons)
{
    // Persons elected at the meeting cite the count file; the date clause is left out when
    // persons.date is null.
    if (persons.atMeeting)
        return QStringLiteral("Valda vid sammanträdet%1 enligt valräkningen %2.")
            .arg(persons.date.isNull() ? QString()
                                       : QStringLiteral(" den %1").arg(dateText(persons.date)),
                 persons.countFile);
    QString scenario;
    // A cooperation proposal names every cooperation in the plan as "name: parties", joined by ";
    // ".
    if (persons.scenario == Scenario::Cooperation) {
        QStringList cooperations;
        for (const Cooperation& cooperation : plan.cooperations)
            cooperations.append(
                QStringLiteral("%1: %2").arg(cooperation.name, joinedNames(cooperation.parties)));
        scenario =
            QStringLiteral("med samverkan (%1)").arg(cooperations.join(QStringLiteral("; ")));
    } else if (!plan.cooperations.isEmpty() && !committee.cooperation) {
        scenario = QStringLiteral("där varje parti väljs för sig (planens samverkan gäller inte "
                                  "i nämnden)");
    } else {
        scenario = QStringLiteral("där varje parti väljs för sig");
    }
    return QStringLiteral("Förslag: platserna fördelas %1 och fylls ur gruppernas nomineringar "
                          "i listans ordning, som en proportionell valräkning ger dem när varje "
                          "ledamot i fullmäktige röstar på sin grupp.")
        .arg(scenario);
}

// The chair is checked first, so a name that is both chair and a vice-chair is marked only as
// chair. A name in neither gives an empty cell.
QString roleOf(const Committee& committee, const QString& name)
{
    if (name == committee.chair)
        return QStringLiteral("ordförande");
    const qsizetype vice = committee.viceChairs.indexOf(name);
    if (vice < 0)
        return {};
    // With several vice-chairs the ordinal comes from the list position: index 0 gives "1:a",
    // index 1 gives "2:a", and index 2 on gives "3:e", "4:e" and so on.
    if (committee.viceChairs.size() == 1)
        return QStringLiteral("vice ordförande");
    return QStringLiteral("%1:%2 vice ordförande")
        .arg(vice + 1)
        .arg(vice < 2 ? QStringLiteral("a") : QStringLiteral("e"));
}

// An empty name stands for the outcome where the seat stays unfilled.
QString chanceText(const PersonChance& chance)
{
    return QStringLiteral("%1 (%2) %3")
        .arg(chance.name.isEmpty() ? QStringLiteral("platsen obesatt") : chance.name, chance.group,
             chance.probability.text());
}

// An election's persons: its table, the unfilled seats and a pending draw's chances.
QList<PrintPiece> electionPieces(const Committee& committee, const ElectedPersons& persons)
{
    // Only the members' table has the role column, so substitutes get two columns and members
    // three.
    const bool members = persons.election == Election::Members;
    QList<PrintPiece> pieces{
        headingPiece(3, QStringLiteral("%1, %2").arg(members ? QStringLiteral("Ledamöter")
                                                             : QStringLiteral("Ersättare"),
                                                     seatsText(persons.seats)))};
    ReportTable names;
    names.headings = {QStringLiteral("Namn"), QStringLiteral("Parti")};
    if (members)
        names.headings.append(QStringLiteral("Uppdrag"));
    // Both flag lists are sized from the headings: every column is left-aligned and may wrap.
    names.rightAligned = QList<bool>(names.headings.size(), false);
    names.wraps = QList<bool>(names.headings.size(), true);
    for (const SeatedPerson& person : persons.elected) {
        QStringList row{person.name, person.group};
        if (members)
            row.append(roleOf(committee, person.name));
        names.rows.append(row);
    }
    // Each unfilled seat is its own "(obesatt)" row. Members get an empty role cell so every row
    // is as wide as the headings.
    for (const UnfilledSeats& unfilled : persons.unfilled)
        for (int seat = 0; seat < unfilled.seats; ++seat) {
            QStringList row{QStringLiteral("(obesatt)"), unfilled.group};
            if (members)
                row.append(QString());
            names.rows.append(row);
        }
    // A table with no rows is left out, leaving the heading and any draw paragraph.
    if (!names.rows.isEmpty())
        pieces.append(tablePiece(names));
    if (persons.pending) {
        // The seats still to be drawn are those neither elected nor listed as unfilled. For
        // example, 5 seats with 3 elected and 1 unfilled row give 1 open seat, "1 plats lottas (21
        // §)."
        const int open = persons.seats - static_cast<int>(names.rows.size());
        QStringList chances;
        for (const PersonChance& chance : persons.chances)
            chances.append(chanceText(chance));
        const QString drawn = QStringLiteral("%1 lottas (21 §).")
                                  .arg(seatsText(open).left(1).toUpper() + seatsText(open).mid(1));
        // Without chances (too many outcomes to go through) the warnings say why.
        pieces.append(paragraphPiece(
            chances.isEmpty()
                ? drawn
                : drawn + QStringLiteral(" Chansen att väljas för var och en som kan få %1: %2.")
                              .arg(open == 1 ? QStringLiteral("den") : QStringLiteral("en av dem"),
                                   chances.join(QStringLiteral(", ")))));
    }
    return pieces;
}

// Says who drew, "vid sammanträdet" or "av programmet". The date, paragraph and seed are each
// added only when present, and the date key has its "T" replaced by a space.
QString drawText(const RecordedDraw& draw)
{
    QString when = draw.origin == DrawOrigin::Meeting ? QStringLiteral("vid sammanträdet")
                                                      : QStringLiteral("av programmet");
    if (!draw.date.isNull())
        when += QStringLiteral(" den ") + drawDateKey(draw.date, draw.time).replace(u'T', u' ');
    if (!draw.paragraph.isEmpty())
        when += QStringLiteral(", ") + draw.paragraph;
    if (draw.seed)
        when += QStringLiteral(" (slumpfrö %1)").arg(*draw.seed);
    // One winner gives "platsen", more give "platserna"; the winners are joined by joinedNames.
    return QStringLiteral("Lottningen om %1 gjordes %2: %3 till %4.")
        .arg(draw.election == Election::Members ? QStringLiteral("ledamöterna")
                                                : QStringLiteral("ersättarna"),
             when,
             draw.winners.size() == 1 ? QStringLiteral("platsen") : QStringLiteral("platserna"),
             joinedNames(draw.winners));
}

// The committee name (level 2) and its source sentence are the section's own pieces. Each later
// block is added as a part of its own, so the PDF pager keeps each block whole where it fits on a
// page.
PrintSection committeeSection(const Plan& plan, const Committee& committee,
                              const CommitteePersons& persons)
{
    PrintSection section;
    section.pieces = {headingPiece(2, committee.name),
                      paragraphPiece(sourceText(plan, committee, persons))};
    // The committee elects neither members nor substitutes, so one sentence says so in place of
    // the tables.
    if (!persons.members && !persons.substitutes)
        section.pieces.append(
            paragraphPiece(QStringLiteral("Nämnden väljer inga ledamöter och inga "
                                          "ersättare.")));
    if (persons.members)
        section.parts.append({electionPieces(committee, *persons.members), {}, false});
    if (persons.substitutes)
        section.parts.append({electionPieces(committee, *persons.substitutes), {}, false});
    // One row per member group, listing its substitutes in serving order as "name (group)" joined
    // by commas.
    if (!persons.substituteOrder.isEmpty()) {
        PrintSection order;
        order.pieces.append(headingPiece(4, QStringLiteral("Ersättarnas ordning")));
        ReportTable rows;
        rows.headings = {QStringLiteral("För ledamöter från"),
                         QStringLiteral("Ersättarna i tur och ordning")};
        rows.rightAligned = {false, false};
        rows.wraps = {true, true};
        for (const SubstituteOrder& entry : persons.substituteOrder) {
            QStringList names;
            for (const SeatedPerson& person : entry.order)
                names.append(QStringLiteral("%1 (%2)").arg(person.name, person.group));
            rows.rows.append({entry.memberGroup, names.join(QStringLiteral(", "))});
        }
        order.pieces.append(tablePiece(rows));
        // While the order is provisional, a note says it covers only the substitutes already
        // elected.
        if (persons.orderProvisional)
            order.pieces.append(
                paragraphPiece(QStringLiteral("Ordningen gäller de ersättare som är "
                                              "valda; den kompletteras när "
                                              "lottningen är gjord.")));
        section.parts.append(order);
    }
    // Draws are listed only for a proposal, and only those recorded under the same scenario as the
    // persons shown; the heading is added only when there are any.
    if (!persons.atMeeting) {
        QList<PrintPiece> draws;
        for (const RecordedDraw& draw : committee.draws)
            if (draw.scenario == persons.scenario)
                draws.append(paragraphPiece(drawText(draw)));
        if (!draws.isEmpty()) {
            draws.prepend(headingPiece(4, QStringLiteral("Lottningar")));
            section.parts.append({draws, {}, false});
        }
    }
    if (!persons.warnings.isEmpty()) {
        QList<PrintPiece> warnings{headingPiece(4, QStringLiteral("Att observera"))};
        for (const QString& warning : persons.warnings)
            warnings.append(paragraphPiece(warning));
        section.parts.append({warnings, {}, false});
    }
    return section;
}

// Writes the pieces into the ODT document at the cursor. A QTextDocument starts with one empty
// block, so the first piece takes over that block's formats instead of inserting a new one;
// without this the document would open with an empty paragraph. Headings get levels 1 and 2 at 16
// and 14 pt with a 12 pt top margin, and deeper levels at 12 pt with a 6 pt margin. Paragraphs are
// 11 pt.
void appendPieces(QTextCursor& cursor, const QList<PrintPiece>& pieces, bool& first)
{
    for (const PrintPiece& piece : pieces) {
        QTextBlockFormat block;
        QTextCharFormat characters;
        if (piece.kind == PrintPiece::Kind::Heading) {
            block.setHeadingLevel(piece.level);
            block.setTopMargin(piece.level <= 2 ? 12 : 6);
            characters.setFontWeight(QFont::Bold);
            characters.setFontPointSize(piece.level == 1 ? 16 : piece.level == 2 ? 14 : 12);
        } else {
            block.setTopMargin(4);
            characters.setFontPointSize(11);
        }
        if (first) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(characters);
            first = false;
        } else {
            cursor.insertBlock(block, characters);
        }
        if (piece.kind != PrintPiece::Kind::Table) {
            cursor.insertText(piece.text, characters);
            continue;
        }
        const ReportTable& rows = piece.table;
        QTextTableFormat format;
        // One header row plus the data rows. Cells past the heading count are dropped, and short
        // rows leave their last cells empty.
        format.setHeaderRowCount(1);
        format.setBorder(0.5);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setCellPadding(3);
        format.setCellSpacing(0);
        QTextTable* cells = cursor.insertTable(static_cast<int>(rows.rows.size()) + 1,
                                               static_cast<int>(rows.headings.size()), format);
        QTextCharFormat bold = characters;
        bold.setFontWeight(QFont::Bold);
        for (int c = 0; c < rows.headings.size(); ++c)
            cells->cellAt(0, c).firstCursorPosition().insertText(rows.headings.at(c), bold);
        for (int r = 0; r < rows.rows.size(); ++r)
            for (int c = 0; c < rows.rows.at(r).size() && c < rows.headings.size(); ++c)
                cells->cellAt(r + 1, c).firstCursorPosition().insertText(rows.rows.at(r).at(c),
                                                                         characters);
        // insertTable leaves the cursor in the table's first cell, so moving to End lets the next
        // block follow the table.
        cursor.movePosition(QTextCursor::End);
    }
}

// Depth-first: a section's own pieces, then each part in turn, the same order the PDF and text
// use.
void appendSection(QTextCursor& cursor, const PrintSection& section, bool& first)
{
    appendPieces(cursor, section.pieces, first);
    for (const PrintSection& part : section.parts)
        appendSection(cursor, part, first);
}

} // namespace

// Committees and their persons are paired by index. If the two lists differ in length, only the
// shorter count of committees is written. The title is both the level 1 heading and the document
// title passed to the PDF and ODT output.
DecisionDocument buildDecision(const Plan& plan, const QList<CommitteePersons>& persons,
                               const QDate& date)
{
    DecisionDocument document;
    document.title = QStringLiteral("Val till nämnderna i %1").arg(plan.municipality);
    PrintSection opening;
    opening.pieces = {
        headingPiece(1, document.title),
        paragraphPiece(QStringLiteral("%1 Utskrivet %2.")
                           .arg(plan.term
                                    ? QStringLiteral("Mandatperioden %1–%2.")
                                          .arg(dateText(plan.term->from), dateText(plan.term->to))
                                    : QStringLiteral("Planen anger ingen mandatperiod."),
                                dateText(date))),
        paragraphPiece(QStringLiteral(
            "Ersättarna träder in för en ledamot i den ordning som 22 § lagen (2022:629) om "
            "proportionella val i kommuner och regioner anger: först ersättarna från samma grupp "
            "som ledamoten valdes från, sedan ersättarna från de andra grupperna efter fallande "
            "röstetal, inom varje grupp i listans ordning. Den som fått platser från flera "
            "grupper räknas som vald från den grupp som först gav en plats."))};
    document.sections.append(opening);
    // Each committee's section follows the opening section in the plan's committee order.
    for (int c = 0; c < plan.committees.size() && c < persons.size(); ++c)
        document.sections.append(committeeSection(plan, plan.committees.at(c), persons.at(c)));
    return document;
}

DecisionDocument buildDecision(const Plan& plan, const QDate& date)
{
    // Derives the persons from the plan's own calculation, so this always shows the proposal as
    // calculated now.
    return buildDecision(plan, planPersons(plan, calculatePlan(plan)), date);
}

QString decisionText(const DecisionDocument& document)
{
    return printText(document.sections);
}

QByteArray decisionPdf(const DecisionDocument& document)
{
    return printPdf(document.sections, document.title);
}

// Builds a QTextDocument from the sections and writes it in ODF format to an in-memory buffer.
// Returns an empty array when the writer fails.
QByteArray decisionOdt(const DecisionDocument& document)
{
    QTextDocument text;
    text.setMetaInformation(QTextDocument::DocumentTitle, document.title);
    QTextCursor cursor(&text);
    bool first = true;
    for (const PrintSection& section : document.sections)
        appendSection(cursor, section, first);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, QByteArrayLiteral("odf"));
    if (!writer.write(&text))
        return {};
    return buffer.data();
}

} // namespace Planning
