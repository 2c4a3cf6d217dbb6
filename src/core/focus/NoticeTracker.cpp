#include "focus/NoticeTracker.h"

#include <chrono>

namespace tavolet {

void NoticeTracker::sync(const std::optional<QString> &sessionId)
{
    if (sessionId == m_sessionId)
        return;
    *this = NoticeTracker();
    m_sessionId = sessionId;
}

std::optional<Notice> NoticeTracker::due(
    qint64 workedSeconds, const QList<Notice> &notices, Instant wallNow, Instant lastTick)
{
    const std::chrono::duration<double> sinceLastTick = wallNow - lastTick;
    const bool fresh = m_firstCheck || sinceLastTick.count() > sleepGapSeconds;
    m_firstCheck = false;

    const Notice *chosen = nullptr;
    for (const Notice &notice : notices) {
        if (notice.atWorkedSeconds > workedSeconds || m_shownKeys.contains(notice.key))
            continue;
        if (m_shownThrough && notice.atWorkedSeconds <= *m_shownThrough)
            continue;
        // Strictly greater keeps the earliest of equal due points.
        if (!chosen || notice.atWorkedSeconds > chosen->atWorkedSeconds)
            chosen = &notice;
    }
    if (!chosen)
        return std::nullopt;

    // Only notices beyond the previous mark are candidates, so the mark only moves forward.
    m_shownThrough = chosen->atWorkedSeconds;
    // Earlier notices that were skipped must never surface later.
    for (const Notice &notice : notices) {
        if (notice.atWorkedSeconds <= chosen->atWorkedSeconds)
            m_shownKeys.insert(notice.key);
    }
    if (fresh) {
        // An overflowing lag (absurd due point far below zero) is certainly stale.
        qint64 lag = 0;
        if (__builtin_sub_overflow(workedSeconds, chosen->atWorkedSeconds, &lag) || lag > staleAfterSeconds)
            return std::nullopt;
    }
    return *chosen;
}

} // namespace tavolet
