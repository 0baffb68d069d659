#pragma once

#include "PlanReportTables.h"

#include <QList>
#include <QString>

namespace Planning {

// A piece of a printed document: a heading, a paragraph or a table.
struct PrintPiece
{
    enum class Kind { Heading, Paragraph, Table };
    Kind kind = Kind::Paragraph;
    int level = 0; // headings: 1 (the title) to 4
    QString text;
    ReportTable table;
};

inline PrintPiece headingPiece(int level, const QString& text)
{
    return {PrintPiece::Kind::Heading, level, text, {}};
}

inline PrintPiece paragraphPiece(const QString& text)
{
    return {PrintPiece::Kind::Paragraph, 0, text, {}};
}

inline PrintPiece tablePiece(const ReportTable& table)
{
    return {PrintPiece::Kind::Table, 0, {}, table};
}

// A part of a document kept on one page where it fits: its own pieces, then its parts. A
// section longer than a page keeps each of its parts together the same way; a table longer
// than a page goes on over the next with its heading row repeated; a heading stays with what
// follows it, and a paragraph is never split. A table wider than the page wraps the texts of
// its columns of names (ReportTable::wraps), each row as high as its tallest cell.
struct PrintSection
{
    QList<PrintPiece> pieces;
    QList<PrintSection> parts;
    bool newPage = false; // a section of the document (not a part) that begins a page
};

// The sections as plain text, lines ended by "\n", paragraphs wrapped at 80 characters: a
// heading of level 1 or 2 underlined with "=" or "-", one of level 3 or 4 on a line of its
// own; a blank line before a heading, before a table that does not follow its heading, and
// between a table and the paragraph after it.
QString printText(const QList<PrintSection>& sections);

// A table's columns sized to their widest cell, two blanks apart; numbers to the right. A table
// wider than a line wraps its names, a row then taking several lines.
QString tableText(const ReportTable& table);

// A paragraph wrapped at blanks to 80 characters, never at the no-break spaces that hold a
// number expression together.
QString wrapped(const QString& paragraph);

} // namespace Planning
