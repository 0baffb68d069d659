#pragma once

#include "PlanFile.h"

#include <QByteArray>
#include <QString>

// A committee plan started from the election authority's result file: a municipality's _KF.zip
// or its mandate file, given by its bytes and named `name` in every problem. The parties come
// with their full names; one without an abbreviation goes by its full name (a plan has no
// five-character limit). No cooperation and no committee. A preliminary count is refused
// unless `acceptPreliminary`; a file of several municipalities is refused.
Planning::PlanFileResult planFromElectionFile(const QString& name, const QByteArray& bytes,
                                              bool acceptPreliminary);
