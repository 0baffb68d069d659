#pragma once

#include "PlanReport.h"

#include <QList>
#include <QStringList>

namespace Planning {

// A table of the report as cells, laid out alike by the text and the PDF renderings.
struct ReportTable
{
    QStringList headings;
    QList<bool> rightAligned; // per column: numbers stand to the right
    QList<QStringList> rows;
};

ReportTable partiesTable(const PlanReportDocument& document);
ReportTable groupsTable(const ReportScenario& scenario);
// The seats waiting for one drawing share one block of rows, one row per group in the draw.
ReportTable seatOrderTable(const ReportSeatOrder& order);
ReportTable comparisonTable(const ReportElection& election);

} // namespace Planning
