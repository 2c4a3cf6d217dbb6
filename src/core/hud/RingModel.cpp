/*
 * Tests the cases in order of precedence: signed out, no status or disabled, nothing to count
 * down, then work or break. Only work and breaks with time left on a positive plan show a computed
 * share; the rest show a full ring.
 */
#include "hud/RingModel.h"

#include "focus/StatusFormatter.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavolet::RingModel {

RingDisplay display(
    const std::optional<FocusStatus> &status, const QString &title, Instant now, bool signedOut)
{
    if (signedOut)
        return { RingDisplay::State::signedOut, 1, StatusFormatter::loginExpiredTitle };
    if (!status || !status->enabled)
        return { RingDisplay::State::disabled, 1, title };
    const auto remaining = StatusFormatter::remaining(*status, now);
    if (!status->session || !remaining)
        return { RingDisplay::State::idle, 1, title };

    const double planned = double(status->session->plannedMinutes) * 60;
    // Capped at 1 in case more time remains than was planned; 900 seconds left of 30 minutes give
    // 0.5. A negative share is never returned, since both branches below test for overtime first.
    const double share = planned > 0 ? std::min(double(remaining->seconds) / planned, 1.0) : 0.0;
    if (!status->session->activeBreak) {
        if (remaining->seconds < 0)
            return { RingDisplay::State::overtime, 1, title };
        return { RingDisplay::State::working, share, title };
    }
    if (remaining->seconds < 0 || planned <= 0)
        return { RingDisplay::State::onBreak, 1, title };
    return { RingDisplay::State::onBreak, share, title };
}

} // namespace tavolet::RingModel
