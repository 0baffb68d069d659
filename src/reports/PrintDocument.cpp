/*
 * Renders PrintSection trees and ReportTables as plain text lines no wider than 80 characters.
 * printText walks the sections depth first, a section's own pieces before its parts. It carries
 * the kind of the last piece written across section boundaries, so the blank-line rules also hold
 * between sections. Page breaks and newPage have no effect on text. tableText measures in
 * characters and lets fittedWidths and wrappedCell from PlanReportTables size and wrap the
 * columns.
 */
#include "PrintDocument.h"

#include <algorithm>
#include <optional>

namespace Planning {

namespace {

constexpr int LineWidth = 80;

QString headingText(const PrintPiece& heading)
{
    // Headings of level 3 and 4 get no underline; level 1 is underlined with '=' and level 2 with
    // '-'.
    if (heading.level > 2)
        return heading.text + u'\n';
    return heading.text + u'\n' + QString(heading.text.size(), heading.level == 1 ? u'=' : u'-') +
           u'\n';
}

// `previous`: the kind of the piece before, for the blank lines between pieces: one before a
// heading, before a table that follows no heading, and before a paragraph after a table.
void appendSection(QString& text, const PrintSection& section,
                   std::optional<PrintPiece::Kind>& previous)
{
    using Kind = PrintPiece::Kind;
    for (const PrintPiece& piece : section.pieces) {
        const bool apart =
            piece.kind == Kind::Heading
                ? true
                : (piece.kind == Kind::Table ? previous != Kind::Heading : previous == Kind::Table);
        // The very first piece of the whole text gets no blank line before it, whatever its kind.
        if (apart && previous)
            text += u'\n';
        switch (piece.kind) {
        case Kind::Heading:
            text += headingText(piece);
            break;
        case Kind::Paragraph:
            text += wrapped(piece.text);
            break;
        case Kind::Table:
            text += tableText(piece.table);
            break;
        }
        previous = piece.kind;
    }
    // Parts share the same previous, so a part's first piece is spaced against the last piece of
    // the section before it.
    for (const PrintSection& part : section.parts)
        appendSection(text, part, previous);
}

} // namespace

QString tableText(const ReportTable& table)
{
    QList<qreal> natural;
    QList<qreal> least;
    // A column is never narrower than its heading, and its natural width is the longest of its
    // heading and its cells. Rows must have no more cells than there are headings.
    for (const QString& heading : table.headings) {
        natural.append(static_cast<qreal>(heading.size()));
        least.append(static_cast<qreal>(heading.size()));
    }
    for (const QStringList& row : table.rows)
        for (qsizetype c = 0; c < row.size(); ++c)
            natural[c] = std::max(natural.at(c), static_cast<qreal>(row.at(c).size()));
    // There are two blanks between adjacent columns, taken from the 80 characters; five columns
    // leave 80 − 8 = 72.
    const qreal blanks = 2 * static_cast<qreal>(std::max<qsizetype>(0, natural.size() - 1));
    QList<int> widths;
    for (qreal width : fittedWidths(natural, least, table.wraps, LineWidth - blanks))
        widths.append(static_cast<int>(width));
    const auto length = [](const QString& text) { return static_cast<qreal>(text.size()); };
    const auto oneLine = [&](const QStringList& cells) {
        QString line;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (c > 0)
                line += QStringLiteral("  ");
            line += table.rightAligned.at(c) ? cells.at(c).rightJustified(widths.at(c))
                                             : cells.at(c).leftJustified(widths.at(c));
        }
        // Padding the last column would leave trailing blanks, so they are cut from each line.
        while (line.endsWith(u' '))
            line.chop(1);
        return line + u'\n';
    };
    const auto line = [&](const QStringList& cells) {
        bool fits = true;
        // Most rows fit their columns and are written as a single line without wrapping.
        for (qsizetype c = 0; c < cells.size() && fits; ++c)
            fits = cells.at(c).size() <= widths.at(c);
        if (fits)
            return oneLine(cells);
        QList<QStringList> wrapped;
        qsizetype lines = 1;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            // Only the cells wider than their column are wrapped. Every line of a row then takes
            // the next piece of each cell, or an empty one once that cell has run out.
            wrapped.append(cells.at(c).size() > widths.at(c)
                               ? wrappedCell(cells.at(c), widths.at(c), length)
                               : QStringList{cells.at(c)});
            lines = std::max(lines, wrapped.last().size());
        }
        QString text;
        for (qsizetype l = 0; l < lines; ++l) {
            QStringList lineCells;
            for (const QStringList& cell : wrapped)
                lineCells.append(l < cell.size() ? cell.at(l) : QString());
            text += oneLine(lineCells);
        }
        return text;
    };
    QString text = line(table.headings);
    for (const QStringList& row : table.rows)
        text += line(row);
    return text;
}

// Splitting only at ' ' keeps words joined by no-break spaces together on one line. A word longer
// than 80 characters stands alone on an over-long line. An empty paragraph yields "\n".
QString wrapped(const QString& paragraph)
{
    QString text;
    QString line;
    for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > LineWidth) {
            text += line + u'\n';
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    text += line + u'\n';
    // The no-break spaces of number expressions have done their work.
    return text.replace(QChar::Nbsp, u' ');
}

QString printText(const QList<PrintSection>& sections)
{
    QString text;
    std::optional<PrintPiece::Kind> previous;
    for (const PrintSection& section : sections)
        appendSection(text, section, previous);
    return text;
}

} // namespace Planning
