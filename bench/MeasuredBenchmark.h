#pragma once

#include "MeasuredProcess.h"

#include <algorithm>
#include <benchmark/benchmark.h>

// A benchmark of a whole process: `program` run once an iteration, the iteration's time the
// process's CPU time (register with UseManualTime), its peak memory the counter peak_MiB. A run
// that does not end by itself is an error, and so is one that fails when `mustSucceed` (a
// refused input ends with status 1 and is measured as any other).
inline void measureProcess(benchmark::State& state, const QString& program,
                           const QStringList& arguments, bool mustSucceed = false)
{
    qint64 peakKiB = 0;
    for (auto _ : state) {
        const MeasuredRun run = runMeasured(program, arguments);
        if (run.exitCode < 0)
            state.SkipWithError(qPrintable(program + QStringLiteral(" did not end by itself")));
        else if (mustSucceed && run.exitCode != 0)
            state.SkipWithError(qPrintable(program + QStringLiteral(": ") + run.err));
        state.SetIterationTime(run.cpuSeconds);
        peakKiB = std::max(peakKiB, run.peakKiB);
    }
    state.counters["peak_MiB"] = double(peakKiB) / 1024;
}
