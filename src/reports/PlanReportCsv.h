#pragma once

#include "PlanReport.h"

#include <QString>

namespace Planning {

// The report as CSV: a heading line, then fields separated by ";", lines ended by "\n", each
// field written by csvField (quoted where needed, no formula). Where several groups share a
// seat (a seat waiting for a drawing, a next seat that would be drawn) the fields list them in
// one line, joined by " | ".

// One line per committee, election, scenario and group:
// namnd;val;scenario;grupp;mandat;platser;sakra;lottas;krav;kanbegara
// ("lottas": "ja" for a group in the drawing of lots for the last seats, waiting or decided).
QString planCsv(const PlanReportDocument& document);

// One committee's seat orders, one line per seat and one for the next seat ("nasta"):
// val;scenario;plats;grupp;mandat;delare;jamforelsetal
QString committeeSeatOrderCsv(const ReportCommittee& committee);

// The seat order of a single calculation: plats;grupp;mandat;delare;jamforelsetal
QString seatOrderCsv(const ReportSeatOrder& order);

} // namespace Planning
