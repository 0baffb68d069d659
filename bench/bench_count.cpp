// The count at the meeting: a count at the format's bounds, and the chances of a count that
// waits for several draws.
#include "Count.h"

#include <benchmark/benchmark.h>

using namespace Count;

namespace {

// 99 seats and 50 groups of 99 names each, every group with its own persons and its own vote
// total, in both elections.
Meeting largestMeeting()
{
    Meeting meeting;
    meeting.body = QStringLiteral("Kommunfullmäktige");
    meeting.committee = QStringLiteral("Kommunstyrelsen");
    meeting.date = QStringLiteral("2026-12-14");
    for (const QString& prefix : {QStringLiteral("L"), QStringLiteral("E")}) {
        Election election;
        election.seats = MaxSeats;
        for (int g = 0; g < 50; ++g) {
            BallotLine line;
            line.label = QStringLiteral("Grupp %1").arg(g + 1);
            line.count = 1000 - 13 * g;
            for (int n = 0; n < MaxNamesOnBallot; ++n)
                line.names.append(
                    {QStringLiteral("%1 %2 %3").arg(prefix).arg(g + 1).arg(n + 1), {}});
            election.ballots.append(line);
        }
        (prefix == QStringLiteral("L") ? meeting.members : meeting.substitutes) = election;
    }
    return meeting;
}

// Six pairs of groups, the two of a pair with the same vote total and the same first person:
// which of them gives the person the first seat (and so the person's first group, 22 §) is
// decided by lot in each pair.
Meeting sixPendingDraws()
{
    Meeting meeting;
    meeting.body = QStringLiteral("Kommunfullmäktige");
    meeting.committee = QStringLiteral("Valnämnden");
    meeting.date = QStringLiteral("2026-12-14");
    Election election;
    election.seats = 6;
    for (int pair = 0; pair < 6; ++pair)
        for (const QString& side : {QStringLiteral("a"), QStringLiteral("b")}) {
            BallotLine line;
            line.label = QStringLiteral("P%1%2").arg(pair + 1).arg(side);
            line.count = 100 - 7 * pair;
            line.names = {{QStringLiteral("Person %1").arg(pair + 1), {}}};
            election.ballots.append(line);
        }
    meeting.members = election;
    return meeting;
}

void countLargestMeeting(benchmark::State& state)
{
    const Meeting meeting = largestMeeting();
    qsizetype elected = 0;
    for (auto _ : state) {
        const MeetingCount count = countMeeting(meeting);
        elected = count.members->elected.size() + count.substitutes->elected.size();
        benchmark::DoNotOptimize(count.substituteOrder.size());
    }
    state.counters["elected"] = static_cast<double>(elected);
}
BENCHMARK(countLargestMeeting)->Unit(benchmark::kMicrosecond);

void chancesOfSixPendingDraws(benchmark::State& state)
{
    const Meeting meeting = sixPendingDraws();
    qsizetype outcomes = 0;
    for (auto _ : state) {
        const MeetingCount count = countMeeting(meeting);
        outcomes = count.members->chances.outcomes.size();
        benchmark::DoNotOptimize(outcomes);
    }
    state.counters["outcomes"] = static_cast<double>(outcomes);
}
BENCHMARK(chancesOfSixPendingDraws)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
