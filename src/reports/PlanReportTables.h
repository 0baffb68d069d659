#pragma once

#include "PlanReport.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace Planning {

// A table of the report as cells, laid out alike by the text and the PDF renderings.
struct ReportTable
{
    QStringList headings;
    QList<bool> rightAligned; // per column: numbers stand to the right
    QList<QStringList> rows;
    // Per column: names, wrapped at blanks (and inside a word longer than the column) when the
    // table is wider than the page; the other columns are never narrower than their heading
    // and their texts. Empty: no column wraps.
    QList<bool> wraps;
};

// The first page's table: Nämnd, Grupp, Ledamöter, Ersättare.
ReportTable summaryTable(const PlanReportDocument& document);
ReportTable partiesTable(const PlanReportDocument& document);
ReportTable groupsTable(const ReportScenario& scenario);
// The seats waiting for one drawing share one block of rows, one row per group in the draw.
ReportTable seatOrderTable(const ReportSeatOrder& order);
ReportTable comparisonTable(const ReportElection& election);

// The widths of a table's columns on a page `available` wide: each as wide as its widest
// text where they fit; else the columns that wrap share what the others leave, none narrower
// than its heading (`least`) and none wider than it needs.
QList<qreal> fittedWidths(const QList<qreal>& natural, const QList<qreal>& least,
                          const QList<bool>& wraps, qreal available);

// A cell's text in lines no wider than `width`: broken at blanks, and a word wider than that
// between its characters. `advance` measures a text; linear in the text's length.
QStringList wrappedCell(const QString& text, qreal width,
                        const std::function<qreal(const QString&)>& advance);

} // namespace Planning
