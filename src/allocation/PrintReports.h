#pragma once

#include "CellStore.h"

#include <QDate>
#include <QLocale>
#include <QString>

// The publisher named on the closing line of every printout.
inline const QString PublisherName = QStringLiteral("Orvanda");

// The printer font as the reports set it. A text file ignores it.
struct ReportFont
{
    QString family = QStringLiteral("Courier");
    int pointSize = 10;
    bool bold = false;
    bool fixedPitch = true;

    bool operator==(const ReportFont&) const = default;
};

// A sequential text output: a print job or a text file. The reports set the font, open the
// output, send pieces and line ends, and close it. Every call that fails throws the error the
// user is to see (FileError); a report that stops with an error never reaches close(), and
// the output then drops what it was given.
class ReportOutput
{
public:
    virtual ~ReportOutput() = default;

    virtual void setFont(const ReportFont& font) = 0;
    virtual void open() = 0;
    // A piece of text that continues the current line.
    virtual void write(const QString& piece) = 0;
    virtual void endLine() = 0;
    virtual void close() = 0;
};

// Fixed-width fields, as printf's "%-Ns" and "%Ns" lay them out: padded with blanks, never cut.
// Widths count the characters as they are written (Windows-1252, "?" for a missing one).
QString leftField(const QString& text, int width);
QString rightField(const QString& text, int width);

// The date as the locale writes it in short form, for the first line of a printout; as ISO 8601
// (2026-12-17) when that form has characters that Windows-1252 lacks.
QString shortDateText(const QDate& date, const QLocale& locale = QLocale());

// What both printouts print above their tables.
struct ReportHead
{
    QString date;         // already in the locale's short form
    QString electionYear; // of the municipality data
    QString caption;      // the overview's Panel1: the municipality or seat file
};

// The result printout: the main party table and its totals row.
struct ResultPrintout
{
    ReportHead head;
    QString partyCountText; // the main window's party count, parsed once the head is written
    const CellStore& partyTable;
    const CellStore& totals;
};

// The overview printout: the overview grid row by row.
struct OverviewPrintout
{
    ReportHead head;
    QString maximumText;    // the overview's maximum committee size
    QString partyCountText; // the main window's party count, parsed for each row
    const CellStore& grid;
};

// The most party rows a result printout holds. A count typed without "&Välj" may reach two
// thousand million, a printout of some 170 GB that no disk or printer takes: such a count stops
// the printout after its head, as a full disk would, with this text.
inline constexpr qint64 MaxPrintedPartyRows = 100000;
QString tooManyPrintedPartiesText(qint64 parties);

// Each writes one whole report to the output, from the font set-up to close(). A count that
// does not parse throws ConversionError after the head is written, and so does a result
// printout's count above MaxPrintedPartyRows (a UserVisibleError); an output error passes
// through as the output threw it.
void PrintResult(const ResultPrintout& printout, ReportOutput& output);
void PrintOverview(const OverviewPrintout& printout, ReportOutput& output);
