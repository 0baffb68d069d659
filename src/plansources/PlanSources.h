#pragma once

#include "MunicipalityData.h"
#include "PlanFile.h"

#include <QByteArray>
#include <QString>

// A plan started from the program's own files: the council's parties with their mandates, no
// cooperation and no committee. The plan is given only when it keeps every rule of
// validatePlan; otherwise the problems say why, one line each, headed by the source.
// (A plan from the election authority's files is the companion tool's: this room does not
// read their zips.)
namespace Planning {

// The plan when it keeps every rule of validatePlan, else their problems headed by `source`.
// Its names are first put in the form a plan keeps (Names::normalName).
PlanFileResult checkedPlan(Plan plan, const QString& source);

// From a municipality's record of the data files: the record's parties (abbreviations and
// mandates; the data files hold no full names) in the record's order, the municipality's
// name, and the data's election year (the text of name slot 30 of record 1).
PlanFileResult planFromMunicipality(const QString& name, const MunicipalityRecord& record,
                                    const QString& electionYear);

// The same, read from KommunNamn.txt and Kommundta.sav in `folder` as choosing `name` in the
// main window's box reads them. A missing name list and an unknown name are problems; throws
// FileError when a file is there but cannot be read.
PlanFileResult planFromMunicipalityData(const QString& folder, const QString& name);

// From the party rows of a seat file's bytes, read as "Öppna platsfil..." reads them (the
// party count, then a name and a mandate line per party); `source` names the file in the
// problems. A seat file holds neither the municipality nor the year, so they are given.
PlanFileResult planFromSeatFile(const QByteArray& bytes, const QString& source,
                                const QString& municipality, int electionYear);

} // namespace Planning
