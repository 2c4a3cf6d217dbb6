/*
 * Times the making of the title in three states: within the planned time, past it, and on a break.
 * Each benchmark prepares one status and hands it to a shared loop that moves the clock on and
 * asks for the title again.
 */
#include "focus/StatusFormatter.h"

#include <benchmark/benchmark.h>

using namespace tavolet;
using namespace std::chrono_literals;

namespace {

// A fixed instant, 2025-03-04 09:00 UTC, keeps the input the same from run to run.
const Instant received = std::chrono::sys_days { std::chrono::year { 2025 } / 3 / 4 } + 9h;

// The plan is 120 minutes, or 7200 seconds; the worked seconds decide on which side of it the
// session starts.
FocusStatus workingStatus(qint64 worked)
{
    FocusStatus status;
    status.enabled = true;
    status.serverNow = received;
    status.receivedAt = received;
    FocusStatus::Session session;
    session.id = QStringLiteral("s1");
    session.startedAt = received - 1h;
    session.plannedMinutes = 120;
    session.workedSeconds = worked;
    status.session = session;
    return status;
}

// One title per simulated tick, as the menu's one-second timer asks for it.
void measureTitle(benchmark::State &state, const FocusStatus &status)
{
    Instant now = received;
    for (auto _ : state) {
        now += 1s;
        benchmark::DoNotOptimize(StatusFormatter::title(status, now));
    }
}

void titleWhileWorking(benchmark::State &state)
{
    measureTitle(state, workingStatus(3000));
}
BENCHMARK(titleWhileWorking);

void titleOverTime(benchmark::State &state)
{
    // 9000 worked seconds are 1800 past the plan of 7200.
    measureTitle(state, workingStatus(9000));
}
BENCHMARK(titleOverTime);

void titleOnBreak(benchmark::State &state)
{
    // Same worked time as titleWhileWorking, plus a break that began 3 minutes before the status
    // arrived.
    FocusStatus status = workingStatus(3000);
    status.session->activeBreak = FocusStatus::ActiveBreak { QStringLiteral("b1"), QStringLiteral("walk"),
        QString(), received - 3min };
    measureTitle(state, status);
}
BENCHMARK(titleOnBreak);

} // namespace
