// Engine benchmarks: the calculations and readers on their largest inputs.
#include "Allocation.h"
#include "IntegerText.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Parties = 30;

// Thirty parties with mandates that leave no tie for thirty seats.
CellStore thirtyParties()
{
    CellStore table(5, 40);
    for (int row = 1; row <= Parties; ++row)
        table.setText(PartyColumn::Mandates, row, decimalText(1000 + 37 * row * row));
    return table;
}

void calculateThirtyByThirty(benchmark::State& state)
{
    CellStore table = thirtyParties();
    CellStore totals(6, 1);
    MainCalculation calculation;
    const QString seats = QStringLiteral("30");
    for (auto _ : state) {
        const auto outcome = allocateSeats(table, Parties, totals, seats, calculation);
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(calculateThirtyByThirty);

} // namespace

BENCHMARK_MAIN();
