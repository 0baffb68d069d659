#pragma once

#include "PlanReportTables.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QPagedPaintDevice;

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

// The sections typeset as a PDF document on A4, its fonts embedded, every page footed with
// `title` and its number. Needs a QGuiApplication. Empty only when Qt could not paint the PDF.
QByteArray printPdf(const QList<PrintSection>& sections, const QString& title);

// The same pages on a device of the caller's page size and margins (a printer): false when it
// cannot be painted on.
bool printPages(const QList<PrintSection>& sections, const QString& title,
                QPagedPaintDevice& device);

} // namespace Planning
