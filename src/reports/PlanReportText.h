#pragma once

#include "PlanReport.h"

#include <QString>

namespace Planning {

// The report as plain text, lines ended by "\n", paragraphs wrapped at 80 characters: for a
// terminal, a text file or the minutes.
QString planReportText(const PlanReportDocument& document);

// One committee's seat orders: every election and scenario with its next seat and margin.
QString seatOrderText(const ReportCommittee& committee);

// The seat order of a single calculation as one table, the next seat ("nästa") as its last
// rows.
QString seatOrderTableText(const ReportSeatOrder& order);

} // namespace Planning
