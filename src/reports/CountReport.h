#pragma once

#include "Count.h"
#include "PrintDocument.h"

#include <QDate>
#include <QList>
#include <QString>

// The protocol extract of a count at the meeting, in Swedish, for the minutes: built once as
// sections of headings, paragraphs and tables, and rendered as text (here) and as PDF
// (CountReportPdf), with the plan report's typesetter. And the count as CSV, one table a
// command option.
namespace Count {

struct CountReport
{
    QString title;
    QList<Planning::PrintSection> sections;
};

// The act as the report cites it.
inline const QString ActCitation =
    QStringLiteral("lagen (2022:629) om proportionella val i kommuner och regioner");

// A group as the extract names it: its label, numbered where several groups share it.
QString groupName(const ElectionCount& count, int group);
QStringList groupNames(const ElectionCount& count, const QList<int>& groups);
// A chance as a percentage with one decimal.
QString percentText(const Ratio& probability);
// A group's comparison number in the rounds table: "–" once it takes no part, empty where the
// round kept no standings.
QString standingText(const Round& round, qsizetype group);
// A tie and how it was decided, one sentence as the extract says it; `draws` are the
// election's recorded draws, for the seed of a program's draw.
QString tieText(const ElectionCount& count, const Tie& tie, const QList<RecordedDraw>& draws);

// `printed` is the date the extract was written out.
CountReport buildCountReport(const Meeting& meeting, const MeetingCount& count,
                             const QDate& printed);

// The extract as text, UTF-8 ready, lines ended by "\n".
QString countReportText(const CountReport& report);

// The warnings that belong beside any output (standard error): the recorded draws that no
// longer fit the count and are not used.
QStringList staleDrawWarnings(const MeetingCount& count);

// The CSVs, each with its heading line, fields separated by ";" and lines ended by "\n".
// The elected: val;ordning;namn;forsta_grupp;beteckning;ocksa_fran.
QString electedCsv(const MeetingCount& count);
// Every group in every round: val;omgang;grupp;rostetal;raknade_platser;jamforelsetal;tilldelad.
QString roundsCsv(const MeetingCount& count);
// Every member's substitutes in the order they serve: ledamot;ordning;ersattare;grupp.
QString substituteOrderCsv(const MeetingCount& count);
// Every person and first group that some outcome elects: val;namn;grupp;sannolikhet. Only for
// a count whose chances were computed (Chances::computed in each election).
QString chancesCsv(const MeetingCount& count);

// A CSV field: quoted where it holds ";", a quote or a line break, and where it starts with a
// character that a spreadsheet would take as a formula ("=", "+", "-", "@", a tab or a carriage
// return) quoted with an apostrophe before it, so that it is shown as the text it is.
QString csvField(const QString& text);

} // namespace Count
