// Cost of one HUD update: the popover content, the ring display and the pill, recomputed from the
// latest status once per tick.

#include "focus/AuthState.h"
#include "focus/FocusStatus.h"
#include "focus/StatusFormatter.h"
#include "hud/HUDModel.h"
#include "hud/RingModel.h"
#include "hud/RingPillModel.h"

#include <benchmark/benchmark.h>
#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tavolet;

namespace {

// Builds the same status on every call, from a fixed instant: 900 of the 3600 planned seconds are
// worked, and the three items carry neither a scrum id nor an item id. With onBreak set, a break
// began 125 seconds (2 min 5 s) before the status arrived.
FocusStatus sampleStatus(bool onBreak)
{
    const Instant received = Instant {} + 1'741'000'000s;
    FocusStatus status;
    status.enabled = true;
    status.serverNow = received;
    status.receivedAt = received;
    FocusStatus::Session session;
    session.id = u"s-1"_s;
    session.startedAt = received - 900s;
    session.plannedMinutes = 60;
    session.workedSeconds = 900;
    session.elapsedSeconds = 900;
    for (const QString &text : { u"고객 전화"_s, u"분기 보고서 초안"_s, u"메일 정리"_s })
        session.items.append({ u"whirlwind"_s, std::nullopt, std::nullopt, text, false });
    if (onBreak)
        session.activeBreak
            = FocusStatus::ActiveBreak { u"b-1"_s, u"other"_s, u"치과 예약"_s, received - 125s };
    status.session = session;
    return status;
}

// The argument picks the case: 0 is a session at work, 1 the same session on a break.
void hudUpdate(benchmark::State &state)
{
    const std::optional<FocusStatus> status = sampleStatus(state.range(0) != 0);
    // The title is made once, outside the loop, so its cost is not part of the update.
    const QString title = StatusFormatter::title(*status, status->receivedAt);
    Instant now = status->receivedAt;
    for (auto _ : state) {
        // Each pass is one tick later, so the three models work from a new time instead of
        // repeating the same input.
        now += 1s;
        HUDContent content = HUDModel::content(status, std::nullopt, now, AuthState::Phase::signedIn);
        RingDisplay display = RingModel::display(status, title, now, false);
        std::optional<RingPill> pill = RingPillModel::pill(status, now, false, false);
        benchmark::DoNotOptimize(content);
        benchmark::DoNotOptimize(display);
        benchmark::DoNotOptimize(pill);
    }
}

} // namespace

BENCHMARK(hudUpdate)->ArgName("onBreak")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
