#pragma once

#include "CommitteeReports.h"

// The committee as "&Öppna platsfil..." reads the seat file at `path`. The election year comes
// from the data file in `dataFolder`, when there is one.
Committee committeeFromSeatFile(const QString& path, const QString& dataFolder);

// The committee as choosing `name` in the municipality box reads it from the data files in
// `dataFolder`. The name is looked for as findMunicipality does; the caption is the name as the
// list spells it.
Committee committeeFromMunicipality(const QString& name, const QString& dataFolder);
