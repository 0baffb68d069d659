#pragma once

#include "PartyTableReports.h"

// The seat order of a single calculation, by the planning engine's exact D'Hondt: seat by seat
// the party, its mandates, the divisor and the comparison number, then the next seat. Seats
// tied for the last places are shown as waiting for a drawing among the tied parties, never
// drawn. Windows-1252 and CR LF, as the result's other reports; as CSV one line per seat and
// one for the next seat: plats;grupp;mandat;delare;jamforelsetal.
Report seatOrderReport(const LoadedPartyTable& table, int seats, ReportFormat format);
