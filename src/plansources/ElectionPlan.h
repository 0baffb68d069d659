#pragma once

#include "PlanFile.h"
#include "ShortNames.h"

#include <QByteArray>
#include <QString>

// The most an election file (a zip or a mandate file) may hold when a plan is started from it:
// the import's bound, so that the window and the tool read what the import reads.
extern const qsizetype ElectionPlanFileBytes;

// A committee plan started from the election authority's result file: a municipality's _KF.zip
// or its mandate file, given by its bytes and named `name` in every problem. The parties come
// with their full names; one without an abbreviation goes by its full name (a plan has no
// five-character limit). No cooperation and no committee. A preliminary count is refused
// unless `acceptPreliminary`; a file of several municipalities is refused.
// A party that `shortNames` names goes by its short name, as the import into the data files
// names it, so that a plan from the file and one from the imported data files have the same
// parties; a problem of the short-name file refuses the plan.
Planning::PlanFileResult planFromElectionFile(const QString& name, const QByteArray& bytes,
                                              bool acceptPreliminary,
                                              const ShortNames& shortNames = ShortNames());

// The parties of `plan` whose abbreviation the data files cannot take (see shortNameFault):
// those the import refuses without a short name.
QStringList partiesNeedingShortNames(const Planning::Plan& plan);
