/*
 * Turns a meeting's count into a printed report and into CSV exports (the elected, the rounds, the
 * substitute order, the chances). buildCountReport makes an introduction section, then one section
 * per counted election through electionSection, which joins parts for groups, invalid ballots,
 * names not counted, rounds, draws, the elected, chances and readings, and last the substitute
 * order when both elections were counted. Group indices in the count are turned into names through
 * groupName, so an index out of range gives a blank name instead of failing. The CSV functions
 * share elections() for the order of elections and csvLine and csvField for separators and
 * quoting.
 */
#include "CountReport.h"

#include "JoinedNames.h"

namespace Count {

// Any index outside the group list, such as -1 for no group, gives an empty string, so callers
// need not check the index first.
QString groupName(const ElectionCount& count, int group)
{
    return group >= 0 && group < count.groups.size() ? count.groups.at(group).name() : QString();
}

// Keeps the order and the length of `groups`: an index out of range becomes an empty item, so the
// list passed on to joinedNames has one entry per index.
QStringList groupNames(const ElectionCount& count, const QList<int>& groups)
{
    QStringList names;
    for (const int group : groups)
        names.append(groupName(count, group));
    return names;
}

// The standings list may be shorter than the group list; a group past its end gives an empty cell,
// and a group that no longer takes part gives the en dash that the rounds note explains.
QString standingText(const Round& round, qsizetype group)
{
    if (group >= round.standings.size())
        return QString();
    const Standing standing = round.standings.at(group);
    return standing.takingPart ? standing.number.text() : QStringLiteral("–");
}

// Multiplies the exact ratio by 100 before rounding to one decimal: 1/4 becomes 25 and is shown
// with one decimal and " %".
QString percentText(const Ratio& probability)
{
    return (probability * Ratio(100)).decimalText(1) + QStringLiteral(" %");
}

// Starts with the round, the tied groups and their equal number, then adds one sentence for the
// decision. For a draw made by the program the seed comes from the tie itself, else from the
// recorded draw at `tie.draw` when that index lies within `draws`, else the text "okänt".
QString tieText(const ElectionCount& count, const Tie& tie, const QList<RecordedDraw>& draws)
{
    const QString start = QStringLiteral("Omgång %1: %2 hade lika jämförelsetal (%3).")
                              .arg(tie.round)
                              .arg(joinedNames(groupNames(count, tie.groups)), tie.number.text());
    const QString winner = groupName(count, tie.winner);
    switch (tie.decision) {
    case TieDecision::Pending:
        return start + QStringLiteral(" Lottning väntar: utgången avgör vem som väljs.");
    case TieDecision::AtMeeting:
        return start + QStringLiteral(" Lotten drogs vid sammanträdet och gav platsen till %1.")
                           .arg(winner);
    case TieDecision::ByProgram: {
        const auto seed = tie.seed
                              ? tie.seed
                              : (tie.draw >= 0 && tie.draw < draws.size() ? draws.at(tie.draw).seed
                                                                          : std::nullopt);
        return start + QStringLiteral(" Lottad av programmet (slumpfrö %1): platsen gick till %2.")
                           .arg(seed ? QString::number(*seed) : QStringLiteral("okänt"), winner);
    }
    case TieDecision::NotNeeded:
        return start + QStringLiteral(" Ingen lottning behövs: inget utfall beror på den, och "
                                      "platsen gick till %1.")
                           .arg(winner);
    }
    // Reached only for a decision value outside the four cases above, which then gets the opening
    // sentence alone.
    return start;
}

namespace {

using Planning::PrintPiece;
using Planning::PrintSection;
using Planning::ReportTable;

// Past this many groups the rounds are shown one row a round (the group given the seat),
// since a column a group would not fit the page.
constexpr int MaxRoundColumns = 8;

// Level 1 is the report title, 2 an election or the substitute order, 3 a part of an election.
PrintPiece heading(int level, const QString& text)
{
    return {PrintPiece::Kind::Heading, level, text, {}};
}

// A section sign stays on the line of the number before it: "19 §", "14–15 §§".
PrintPiece paragraph(QString text)
{
    // Every " §" in the text is replaced, including in note texts passed through here; in "14–15
    // §§" only the space before the first sign changes.
    text.replace(QStringLiteral(" §"), QString(QChar::Nbsp) + u'§');
    return {PrintPiece::Kind::Paragraph, 0, text, {}};
}

PrintPiece table(const QStringList& headings, const QList<bool>& rightAligned,
                 const QList<QStringList>& rows)
{
    // Names wrap where a table is wider than the page; numbers never do.
    QList<bool> wraps;
    for (bool number : rightAligned)
        wraps.append(!number);
    return {PrintPiece::Kind::Table, 0, {}, ReportTable{headings, rightAligned, rows, wraps}};
}

// For example Members with 1 seat gives "Ledamöter, 1 plats", Substitutes with 3 seats gives
// "Ersättare, 3 platser".
QString electionHeading(const ElectionCount& count)
{
    return QStringLiteral("%1, %2 %3")
        .arg(count.kind == ElectionKind::Members ? QStringLiteral("Ledamöter")
                                                 : QStringLiteral("Ersättare"))
        .arg(count.seats)
        .arg(count.seats == 1 ? QStringLiteral("plats") : QStringLiteral("platser"));
}

QString electionWord(ElectionKind kind)
{
    return kind == ElectionKind::Members ? QStringLiteral("ledamöter")
                                         : QStringLiteral("ersättare");
}

// One row per ballot group with its votes and names; a group with no counted names shows a
// placeholder. The heading and the table always come, and with no groups a sentence follows the
// empty table.
PrintSection groupsSection(const ElectionCount& count)
{
    QList<QStringList> rows;
    for (const BallotGroup& group : count.groups)
        rows.append({group.name(), QString::number(group.votes),
                     group.names.isEmpty() ? QStringLiteral("(inget namn räknas)")
                                           : group.names.join(QStringLiteral(", "))});
    PrintSection section;
    section.pieces = {
        heading(3, QStringLiteral("Valsedelsgrupper (14–15 §§)")),
        table({QStringLiteral("Grupp"), QStringLiteral("Röstetal"), QStringLiteral("Namnlista")},
              {false, true, false}, rows)};
    if (count.groups.isEmpty())
        section.pieces.append(paragraph(QStringLiteral("Ingen giltig valsedel.")));
    return section;
}

// Called only when the election has invalid ballots; the reason column holds the key from
// invalidReasonKey, not a sentence.
PrintSection invalidSection(const Election& election)
{
    QList<QStringList> rows;
    for (const InvalidBallots& invalid : election.invalid)
        rows.append({QString::number(invalid.count), invalidReasonKey(invalid.reason)});
    return {{heading(3, QStringLiteral("Ogiltiga valsedlar (9 §)")),
             table({QStringLiteral("Antal"), QStringLiteral("Skäl")}, {true, false}, rows)},
            {}};
}

// Every name of a valid ballot that is not counted, by ballot line.
QList<QStringList> notCountedRows(const Election& election, const ElectionCount& count)
{
    // Count lines and ballots are paired by index, and the loop stops at the shorter list, so a
    // ballot's count is read only for a line that has one.
    QList<QStringList> rows;
    for (qsizetype l = 0; l < count.lines.size() && l < election.ballots.size(); ++l) {
        const CountedLine& line = count.lines.at(l);
        for (const LineName& name : line.names) {
            if (name.status == NameStatus::Counted)
                continue;
            // A surplus name gets a fixed reason; any other uncounted name gets its reason key, or
            // an empty cell when it has none.
            const QString reason = name.status == NameStatus::Surplus
                                       ? QStringLiteral("utöver antalet som ska väljas")
                                       : (name.reason ? nameReasonKey(*name.reason) : QString());
            rows.append({groupName(count, line.group),
                         QString::number(election.ballots.at(l).count), name.name, reason});
        }
    }
    return rows;
}

// A negative group marks a round that stopped at a pending draw; "redan vald" marks a seat whose
// person was already elected earlier.
QString seatText(const ElectionCount& count, const Round& round)
{
    if (round.group < 0)
        return QStringLiteral("lottning väntar");
    QString text = QStringLiteral("%1: %2").arg(groupName(count, round.group), round.person);
    if (round.repeat)
        text += QStringLiteral(" (redan vald)");
    return text;
}

// With at most MaxRoundColumns groups the table has a column per group; with more, each round
// shows its top groups and one number. The rounds note is added only when there is at least one
// round.
PrintSection roundsSection(const ElectionCount& count)
{
    PrintSection section;
    section.pieces = {heading(3, QStringLiteral("Sammanräkningar (16–18 §§)"))};
    if (count.rounds.isEmpty()) {
        section.pieces.append(paragraph(QStringLiteral("Ingen plats kunde ges.")));
        return section;
    }
    QList<QStringList> rows;
    if (count.groups.size() <= MaxRoundColumns) {
        QStringList headings{QStringLiteral("Omgång")};
        QList<bool> right{true};
        for (const BallotGroup& group : count.groups) {
            headings.append(group.name());
            right.append(true);
        }
        headings.append(QStringLiteral("Platsen till"));
        right.append(false);
        for (const Round& round : count.rounds) {
            QStringList row{QString::number(round.number)};
            for (qsizetype g = 0; g < count.groups.size(); ++g)
                row.append(standingText(round, g));
            row.append(seatText(count, round));
            rows.append(row);
        }
        section.pieces.append(table(headings, right, rows));
    } else {
        for (const Round& round : count.rounds) {
            // The number shown is that of the group given the seat or, while the draw is pending,
            // of the first top group. For example, with nine groups, a pending round and top {2,
            // 5}, group 2's number is shown; with no top group the cell stays empty.
            const int shown = round.group >= 0 ? round.group : round.top.value(0, -1);
            const QString number = shown >= 0 && shown < round.standings.size()
                                       ? round.standings.at(shown).number.text()
                                       : QString();
            rows.append({QString::number(round.number), joinedNames(groupNames(count, round.top)),
                         number, seatText(count, round)});
        }
        section.pieces.append(
            table({QStringLiteral("Omgång"), QStringLiteral("Högst"),
                   QStringLiteral("Jämförelsetal"), QStringLiteral("Platsen till")},
                  {true, false, true, false}, rows));
    }
    section.pieces.append(paragraph(QStringLiteral(
        "Jämförelsetalen är exakta bråk: röstetalet delat med 1 plus gruppens räknade platser, "
        "där en plats åt en person som fått platser av k grupper räknas som 1/k för var och en "
        "av dem (18 §). – betyder att gruppen inte längre deltar (20 §).")));
    return section;
}

// First a sentence per tie, then one per recorded draw that the count did not use and whose index
// lies within the election's draws. Here draws are numbered from 1, while staleDrawWarnings gives
// the list index itself.
PrintSection drawsSection(const Election& election, const ElectionCount& count)
{
    PrintSection section;
    section.pieces = {heading(3, QStringLiteral("Lottningar (21 §)"))};
    for (const Tie& tie : count.ties)
        section.pieces.append(paragraph(tieText(count, tie, election.draws)));
    for (const DrawStatus& status : count.draws) {
        if (status.use == DrawUse::Used || status.draw < 0 || status.draw >= election.draws.size())
            continue;
        const RecordedDraw& draw = election.draws.at(status.draw);
        section.pieces.append(
            paragraph(QStringLiteral("Den registrerade lottningen %1 (omgång %2, vinnare %3) %4 %5")
                          .arg(status.draw + 1)
                          .arg(draw.round)
                          .arg(draw.winner,
                               status.use == DrawUse::Stale ? QStringLiteral("används inte:")
                                                            : QStringLiteral("väntar:"),
                               status.text)));
    }
    return section;
}

PrintSection electedSection(const ElectionCount& count)
{
    PrintSection section;
    section.pieces = {heading(3, QStringLiteral("Valda"))};
    // The round comes from the pending tie, or 0 when the count reports none.
    if (count.status == CountStatus::AwaitingDraw)
        section.pieces.append(paragraph(
            QStringLiteral("Räkningen väntar på lottning i omgång %1. Valda före lottningen:")
                .arg(count.pendingTie() ? count.pendingTie()->round : 0)));
    QList<QStringList> rows;
    for (qsizetype i = 0; i < count.elected.size(); ++i) {
        const ElectedPerson& person = count.elected.at(i);
        // The order number is the position in `count.elected`, from 1.
        rows.append({QString::number(i + 1), person.name, groupName(count, person.firstGroup),
                     joinedNames(groupNames(count, person.otherGroups)),
                     QString::number(person.round)});
    }
    section.pieces.append(
        table({QStringLiteral("Ordning"), QStringLiteral("Namn"), QStringLiteral("Första grupp"),
               QStringLiteral("Också från"), QStringLiteral("Omgång")},
              {true, false, false, false, true}, rows));
    // Unfilled seats are stated only for a decided count, since a pending draw may still fill
    // them.
    if (count.status == CountStatus::Decided && count.unfilled > 0)
        section.pieces.append(
            paragraph(QStringLiteral("Obesatta platser: %1.").arg(count.unfilled)));
    return section;
}

// Added only while a draw is pending. When the chances were not computed, their message stands
// alone in place of the two tables.
PrintSection chancesSection(const ElectionCount& count)
{
    PrintSection section;
    section.pieces = {heading(3, QStringLiteral("Möjliga utfall medan lottningen väntar"))};
    if (!count.chances.computed) {
        section.pieces.append(paragraph(count.chances.message));
        return section;
    }
    section.pieces.append(paragraph(QStringLiteral(
        "Varje lott antas ge varje grupp i lottningen samma chans. Sannolikheten att väljas, "
        "med den grupp som först ger personen en plats:")));
    QList<QStringList> persons;
    for (const PersonChance& person : count.chances.persons)
        persons.append({person.name, groupName(count, person.firstGroup), person.probability.text(),
                        percentText(person.probability)});
    section.pieces.append(table(
        {QStringLiteral("Namn"), QStringLiteral("Grupp"), QStringLiteral("Sannolikhet"), QString()},
        {false, false, true, true}, persons));
    QList<QStringList> outcomes;
    // Outcomes are numbered from 1 in the order the count lists them; unfilled seats are added
    // after the names.
    for (qsizetype i = 0; i < count.chances.outcomes.size(); ++i) {
        const Outcome& outcome = count.chances.outcomes.at(i);
        QStringList elected;
        for (const OutcomePerson& person : outcome.elected)
            elected.append(
                QStringLiteral("%1 (%2)").arg(person.name, groupName(count, person.firstGroup)));
        QString who = elected.join(QStringLiteral(", "));
        if (outcome.unfilled > 0)
            who += QStringLiteral("; obesatta platser: %1").arg(outcome.unfilled);
        outcomes.append({QString::number(i + 1), outcome.probability.text(), who});
    }
    section.pieces.append(
        table({QStringLiteral("Utfall"), QStringLiteral("Sannolikhet"), QStringLiteral("Valda")},
              {true, true, false}, outcomes));
    return section;
}

bool isReadingNote(NoteKind kind)
{
    // These stand among the readings applied already.
    return kind == NoteKind::UnfilledSeats || kind == NoteKind::OneSeatTopWithoutNames;
}

// The parts come in a fixed order: groups, invalid ballots, names not counted, rounds, draws,
// elected, chances, readings. Invalid ballots, names not counted, draws and chances are added only
// when they have content, while the readings part always ends the section, even with only its
// heading.
PrintSection electionSection(const Election& election, const ElectionCount& count)
{
    PrintSection section;
    section.pieces = {heading(2, electionHeading(count))};
    QString ballots = QStringLiteral("Giltiga valsedlar: %1. Ogiltiga valsedlar: %2.")
                          .arg(count.validBallots)
                          .arg(count.invalidBallots);
    // Without a threshold the sentence about the demand for a proportional election is left out.
    if (count.threshold)
        ballots += QStringLiteral(" Valet av %1 är proportionellt om minst %2 av de närvarande "
                                  "begär det (2 §).")
                       .arg(electionWord(count.kind))
                       .arg(*count.threshold);
    section.pieces.append(paragraph(ballots));
    section.parts.append(groupsSection(count));
    if (!election.invalid.isEmpty())
        section.parts.append(invalidSection(election));
    const QList<QStringList> notCounted = notCountedRows(election, count);
    if (!notCounted.isEmpty())
        section.parts.append({{heading(3, QStringLiteral("Namn som inte räknas (10 §)")),
                               table({QStringLiteral("Grupp"), QStringLiteral("Valsedlar"),
                                      QStringLiteral("Namn"), QStringLiteral("Skäl")},
                                     {false, true, false, false}, notCounted)},
                              {}});
    section.parts.append(roundsSection(count));
    if (!count.ties.isEmpty() || !count.draws.isEmpty())
        section.parts.append(drawsSection(election, count));
    section.parts.append(electedSection(count));
    if (count.status == CountStatus::AwaitingDraw)
        section.parts.append(chancesSection(count));
    PrintSection readings;
    readings.pieces = {heading(3, QStringLiteral("Tillämpade läsningar"))};
    // The reading texts come first, followed by the notes of the other kinds.
    for (const QString& text : count.readingTexts)
        readings.pieces.append(paragraph(text));
    for (const Note& note : count.notes)
        if (!isReadingNote(note.kind))
            readings.pieces.append(paragraph(note.text));
    section.parts.append(readings);
    return section;
}

// The member's group is looked up in the members' count; without one the cell is empty. A
// provisional order gets a warning sentence before the table.
PrintSection substitutesSection(const MeetingCount& count)
{
    PrintSection section;
    section.pieces = {heading(2, QStringLiteral("Ersättarnas ordning (22 §)"))};
    if (count.substituteOrderProvisional)
        section.pieces.append(paragraph(QStringLiteral(
            "Ordningen är preliminär: ett av valen väntar på lottning, och den kan ändra den.")));
    QList<QStringList> rows;
    for (const SubstituteOrder& order : count.substituteOrder) {
        QStringList substitutes;
        for (const SubstituteEntry& entry : order.order)
            substitutes.append(entry.name);
        rows.append({order.member,
                     count.members ? groupName(*count.members, order.memberGroup) : QString(),
                     substitutes.join(QStringLiteral(", "))});
    }
    section.pieces.append(table({QStringLiteral("Ledamot"), QStringLiteral("Grupp"),
                                 QStringLiteral("Ersättare i tur och ordning")},
                                {false, false, false}, rows));
    for (const QString& text : count.substituteOrderTexts)
        section.pieces.append(paragraph(text));
    return section;
}

// One CSV line.
QString csvLine(const QStringList& fields)
{
    // Fields are joined by semicolons and each line ends with a bare LF.
    QStringList quoted;
    for (const QString& text : fields)
        quoted.append(csvField(text));
    return quoted.join(u';') + u'\n';
}

// The elections of the count with their key, members first.
QList<std::pair<QString, const ElectionCount*>> elections(const MeetingCount& count)
{
    // The pointers point into `count`, so the list must not outlive it. An election that was not
    // counted is left out, and members always come first.
    QList<std::pair<QString, const ElectionCount*>> list;
    if (count.members)
        list.append({electionKindKey(ElectionKind::Members), &*count.members});
    if (count.substitutes)
        list.append({electionKindKey(ElectionKind::Substitutes), &*count.substitutes});
    return list;
}

} // namespace

// An election gets a section only when both the meeting and the count have it; the substitute
// order needs both elections counted. The printing date is written in ISO form.
CountReport buildCountReport(const Meeting& meeting, const MeetingCount& count,
                             const QDate& printed)
{
    CountReport report;
    report.title =
        QStringLiteral("Protokollsutdrag: proportionellt val till %1").arg(meeting.committee);
    PrintSection introduction;
    introduction.pieces = {
        heading(1, report.title),
        paragraph(QStringLiteral("%1, sammanträdet %2. Utskrivet %3.")
                      .arg(meeting.body, meeting.date, printed.toString(Qt::ISODate))),
        paragraph(QStringLiteral("Rösterna har räknats enligt %1.").arg(ActCitation))};
    QStringList facts;
    if (meeting.present)
        facts.append(QStringLiteral("Närvarande ledamöter: %1.").arg(*meeting.present));
    if (!meeting.returningOfficer.isEmpty())
        facts.append(QStringLiteral("Valförrättare (4 §): %1.").arg(meeting.returningOfficer));
    if (!facts.isEmpty())
        introduction.pieces.append(paragraph(facts.join(u' ')));
    // A refused count keeps its reason in the introduction, ahead of the meeting's notes.
    if (count.refused)
        introduction.pieces.append(paragraph(count.refusal));
    for (const Note& note : count.notes)
        introduction.pieces.append(paragraph(note.text));
    report.sections.append(introduction);
    // The introduction is appended first, so it always opens the report.
    if (count.members && meeting.members)
        report.sections.append(electionSection(*meeting.members, *count.members));
    if (count.substitutes && meeting.substitutes)
        report.sections.append(electionSection(*meeting.substitutes, *count.substitutes));
    if (count.members && count.substitutes)
        report.sections.append(substitutesSection(count));
    return report;
}

// Renders the sections as plain text through Planning::printText.
QString countReportText(const CountReport& report)
{
    return Planning::printText(report.sections);
}

// One warning per stale draw, prefixed by the election key, with the draw's index in the
// election's list of draws.
QStringList staleDrawWarnings(const MeetingCount& count)
{
    QStringList warnings;
    for (const auto& [key, election] : elections(count))
        for (const DrawStatus& status : election->draws)
            if (status.use == DrawUse::Stale)
                warnings.append(QStringLiteral("%1: lottningar[%2]: %3 Den används inte.")
                                    .arg(key)
                                    .arg(status.draw)
                                    .arg(status.text));
    return warnings;
}

// A field is quoted only when it starts like a formula or holds a semicolon, a quote, CR or LF. A
// formula start also gets a leading apostrophe, so a spreadsheet shows it as text: "=1+1" becomes
// "'=1+1" in quotes, "-5" likewise. Inner quotes are doubled: a;"b" becomes "a;""b""".
QString csvField(const QString& text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    const bool formula = !text.isEmpty() && formulaStarts.contains(text.front());
    if (!formula && !text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    QString escaped = (formula ? QStringLiteral("'") : QString()) + text;
    escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

QString electedCsv(const MeetingCount& count)
{
    // The header row fixes the column order that each line below must follow.
    QString csv = QStringLiteral("val;ordning;namn;forsta_grupp;beteckning;ocksa_fran\n");
    for (const auto& [key, election] : elections(count))
        for (qsizetype i = 0; i < election->elected.size(); ++i) {
            const ElectedPerson& person = election->elected.at(i);
            // The group's label is looked up by hand with the same bounds check as groupName, so a
            // bad index leaves the cell empty.
            const QString label =
                person.firstGroup >= 0 && person.firstGroup < election->groups.size()
                    ? election->groups.at(person.firstGroup).label
                    : QString();
            // Other groups are joined with " | " inside one field, so the field never gains a
            // semicolon from the joining itself.
            csv += csvLine({key, QString::number(i + 1), person.name,
                            groupName(*election, person.firstGroup), label,
                            groupNames(*election, person.otherGroups).join(QStringLiteral(" | "))});
        }
    return csv;
}

// One row per group per round, bounded by the shorter of standings and groups. The number is empty
// for a group no longer taking part, and the person appears only on the row of the group given the
// seat.
QString roundsCsv(const MeetingCount& count)
{
    QString csv =
        QStringLiteral("val;omgang;grupp;rostetal;raknade_platser;jamforelsetal;tilldelad\n");
    for (const auto& [key, election] : elections(count))
        for (const Round& round : election->rounds)
            for (qsizetype g = 0; g < round.standings.size() && g < election->groups.size(); ++g) {
                const Standing& standing = round.standings.at(g);
                csv +=
                    csvLine({key, QString::number(round.number), election->groups.at(g).name(),
                             QString::number(election->groups.at(g).votes), standing.counted.text(),
                             standing.takingPart ? standing.number.text() : QString(),
                             round.group == g ? round.person : QString()});
            }
    return csv;
}

// Not split by election: each member's substitutes in turn, numbered from 1, with each
// substitute's group from the substitutes' count, or empty without it.
QString substituteOrderCsv(const MeetingCount& count)
{
    QString csv = QStringLiteral("ledamot;ordning;ersattare;grupp\n");
    for (const SubstituteOrder& order : count.substituteOrder)
        for (qsizetype i = 0; i < order.order.size(); ++i)
            csv +=
                csvLine({order.member, QString::number(i + 1), order.order.at(i).name,
                         count.substitutes ? groupName(*count.substitutes, order.order.at(i).group)
                                           : QString()});
    return csv;
}

// One row per person listed in each election's chances, with the exact fraction and no percentage.
QString chancesCsv(const MeetingCount& count)
{
    QString csv = QStringLiteral("val;namn;grupp;sannolikhet\n");
    for (const auto& [key, election] : elections(count))
        for (const PersonChance& person : election->chances.persons)
            csv += csvLine({key, person.name, groupName(*election, person.firstGroup),
                            person.probability.text()});
    return csv;
}

} // namespace Count
