#pragma once

#include "Plan.h"

#include <QString>

class CellStore;

namespace Planning {

// A plan started from the main window: the names and mandates of its party rows 1..partyRows,
// the municipality its caption names and the election year of its data files. Rows without a
// name and without mandates are left out; a mandate text that is no number of 0 to 255 counts
// as 0 mandates, for the user to correct in the planning window. Without a year of four digits
// the plan takes `fallbackYear`. No committees and no cooperation.
Plan planFromPartyTable(const CellStore& partyTable, int partyRows, const QString& caption,
                        const QString& electionYear, int fallbackYear);

} // namespace Planning
