#pragma once

// Columns of the main party table and of its totals row: the window, its calculation and the
// seat file address the same cells.
namespace PartyColumn {
constexpr int Number = 0;
constexpr int Name = 1;
constexpr int Mandates = 2;
constexpr int Seats = 3;
constexpr int Lot = 4;
} // namespace PartyColumn

namespace TotalsColumn {
constexpr int Label = 1;
constexpr int Mandates = 2;
constexpr int Seats = 3;
constexpr int DrawnSeats = 4;
} // namespace TotalsColumn
