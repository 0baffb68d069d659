// Engine benchmarks: the calculations and readers on their largest inputs.
#include "IntegerText.h"
#include "MunicipalityData.h"
#include "OverviewAllocation.h"
#include "ResultAllocation.h"
#include "SafeFiles.h"
#include "SeatFile.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Parties = 30;

QString mandatesOf(int party)
{
    // Distinct mandates that leave no tie for the last of thirty seats.
    return decimalText(1000 + 37 * party * party);
}

void calculateThirtyByThirty(benchmark::State& state)
{
    CellStore table(5, 40);
    for (int row = 1; row <= Parties; ++row)
        table.setText(PartyColumn::Mandates, row, mandatesOf(row));
    CellStore totals(6, 1);
    ResultCalculation calculation;
    const QString seats = QStringLiteral("30");
    for (auto _ : state) {
        const auto outcome = allocateResult(table, Parties, totals, seats, calculation);
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(calculateThirtyByThirty);

void allocateOverviewThirtyByThirty(benchmark::State& state)
{
    CellStore grid(OverviewStoreColumns, OverviewStoreRows);
    for (int column = 1; column <= Parties; ++column)
        grid.setText(column, OverviewRow::Mandates, mandatesOf(column));
    OverviewCalculation calculation;
    LotGenerator generator([] { return 1u; });
    const QString maximum = QStringLiteral("30");
    for (auto _ : state) {
        const auto outcome = allocateOverview(grid, Parties, MaxOverviewCommitteeSize, maximum,
                                              calculation, generator);
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(allocateOverviewThirtyByThirty);

CellStore namedParties()
{
    CellStore table(5, 40);
    for (int row = 1; row <= Parties; ++row) {
        table.setText(PartyColumn::Name, row, QStringLiteral("Parti %1 åäö").arg(row));
        table.setText(PartyColumn::Mandates, row, mandatesOf(row));
    }
    return table;
}

void writeSeatFile(benchmark::State& state)
{
    const CellStore table = namedParties();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.pls"));
    for (auto _ : state) {
        const SeatFileBytes file = seatFileBytes(QStringLiteral("30"), QStringLiteral("7"), table);
        writeFileAtomically(path, file.bytes);
    }
}
BENCHMARK(writeSeatFile);

void readSeatFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.pls"));
    writeFileAtomically(
        path, seatFileBytes(QStringLiteral("30"), QStringLiteral("7"), namedParties()).bytes);
    CellStore table(5, 40);
    for (auto _ : state) {
        SeatFileReader reader(readWholeFile(path));
        const int parties = parseInteger(reader.readLine());
        reader.readLine();
        readSeatFileParties(reader, parties, table);
        benchmark::DoNotOptimize(table.text(PartyColumn::Name, Parties));
    }
}
BENCHMARK(readSeatFile);

void readMunicipality(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(MunicipalityFiles::Data);
    MunicipalityRecord record;
    record.partyCount = Parties;
    for (int party = 1; party <= Parties; ++party) {
        record.names[static_cast<size_t>(party)] = QStringLiteral("P%1").arg(party);
        record.mandates[static_cast<size_t>(party)] = party;
    }
    const QByteArray bytes = encodeMunicipalityRecord(record);
    writeFileAtomically(path, bytes + bytes + bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(readMunicipalityRecord(path, 2));
}
BENCHMARK(readMunicipality);

} // namespace

BENCHMARK_MAIN();
