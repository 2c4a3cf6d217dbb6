/*
 * Times the building of the menu's entries from one fixed status, as a signed-in user with no
 * error to show would get them. The status is built once before the timed loop, so only
 * MenuModel::entries is measured.
 */
#include "menu/MenuModel.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tavolet;

namespace {

/// A running session with 20 items of realistic length, a few done and a few over the title limit.
FocusStatus sessionWithTwentyItems()
{
    const Instant receivedAt = Instant {} + 1'741'000'000s;
    FocusStatus::Session s;
    s.id = u"1234"_s;
    s.startedAt = receivedAt - 3600s;
    s.plannedMinutes = 120;
    s.workedSeconds = 3600;
    s.elapsedSeconds = 3700;
    // i % 4 == 0 gives 5 of the 20 items the long ending, and i % 3 == 0 marks 7 as done; items 0
    // and 12 are both.
    for (int i = 0; i < 20; ++i) {
        QString text = u"스프린트 이슈 %1: 결제 화면 오류 수정과 회귀 테스트 정리"_s.arg(i);
        if (i % 4 == 0)
            text += u" — 고객 문의 대응, 배포 일정 확인, 문서 갱신까지 함께 마무리하기"_s;
        s.items.append({ u"issue"_s, u"77"_s, QString::number(i), text, i % 3 == 0 });
    }
    FocusStatus status;
    status.enabled = true;
    status.serverNow = receivedAt;
    status.receivedAt = receivedAt;
    status.session = s;
    return status;
}

void BM_MenuModelEntries(benchmark::State &state)
{
    const std::optional<FocusStatus> status = sessionWithTwentyItems();
    // The time stays fixed, so each pass builds the same entries.
    const Instant now = status->receivedAt + 5s;
    for (auto _ : state) {
        auto entries = MenuModel::entries(status, std::nullopt, now, AuthState::Phase::signedIn);
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_MenuModelEntries)->Unit(benchmark::kMicrosecond);

} // namespace
