#pragma once

#include "PartyTableReports.h"

// The party table that the tool's result and overview commands read.

// The party table as "&Öppna platsfil..." reads the seat file at `path`. The election year comes
// from the data file in `dataFolder`, when there is one.
LoadedPartyTable partyTableFromSeatFile(const QString& path, const QString& dataFolder);

// The party table as choosing `name` in the municipality box reads it from the data files in
// `dataFolder`. The name is looked for as findMunicipality does; the caption is the name as the
// list spells it.
LoadedPartyTable partyTableFromMunicipality(const QString& name, const QString& dataFolder);
