/*
 * Builds the pill's text and tone, or nothing when there is no session to show. Being signed out
 * wins over any status, and a break wins over the work countdown.
 */
#include "hud/RingPillModel.h"

#include "focus/AuthState.h"
#include "focus/StatusFormatter.h"

using namespace Qt::StringLiterals;

namespace tavolet::RingPillModel {

std::optional<RingPill> pill(
    const std::optional<FocusStatus> &status, Instant now, bool signedOut, bool approving)
{
    if (signedOut)
        return RingPill { approving ? AuthState::approvingPill : AuthState::expiredTitle,
            RingPill::Tone::signedOut };
    if (!status || !status->enabled || !status->session)
        return std::nullopt;
    if (status->session->activeBreak) {
        // An unknown elapsed time counts as zero, so a break still gets its pill.
        const qint64 elapsed = StatusFormatter::breakElapsedSeconds(*status, now).value_or(0);
        return RingPill { u"\u2615 "_s + StatusFormatter::minutesSeconds(elapsed), RingPill::Tone::onBreak };
    }
    const auto remaining = StatusFormatter::remaining(*status, now);
    if (!remaining)
        return std::nullopt;
    // Negative seconds are time past the plan. Whole minutes are shown, rounded down: 90 seconds
    // over read as +1, and the first 59 as +0.
    if (remaining->seconds < 0)
        return RingPill { u"+"_s + QString::number(StatusFormatter::saturatingNegate(remaining->seconds) / 60)
                + u"분 초과"_s,
            RingPill::Tone::overtime };
    // Also rounded down, so 119 seconds left read as 1 minute.
    return RingPill { QString::number(remaining->seconds / 60) + u"분 \u00B7 "_s
            + QString::number(remaining->percent) + u"%"_s,
        RingPill::Tone::working };
}

QString accessibilityValue(const QString &title, const std::optional<RingPill> &pill)
{
    if (!pill)
        return title;
    return title + u", "_s + pill->text;
}

} // namespace tavolet::RingPillModel
