#pragma once

#include "PlanCalculation.h"
#include "PlanReport.h"
#include "PlanReportTables.h"

namespace Planning {

// The planning window's tables of one election of a committee (Qt Core, like the report's),
// read from the report's election: the window shows what the report says.

// Each group beside itself: its seats alone (a cooperation's parties added up, each party in a
// row of its own below it) and with cooperation, the sure seats, the seats drawn or waiting for
// a drawing ("lottas"), the difference the cooperation makes and whether its mandates alone
// reach the demand for a proportional election. Without cooperation only the first columns.
ReportTable sideBySideGroupsTable(const ReportElection& election);

// The seat order of both scenarios side by side, seat by seat, then the next seat ("Nästa").
ReportTable sideBySideSeatOrderTable(const ReportElection& election);

} // namespace Planning
