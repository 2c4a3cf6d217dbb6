#pragma once

#include "focus/Instant.h"
#include "focus/Notice.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace tavolet {

/// Remembers which notices of the running session were shown, so that each is shown at most once,
/// at most one per check, and never belatedly after the computer slept.
class NoticeTracker final
{
public:
    /// Wall-clock seconds between two checks beyond which the computer is taken to have slept.
    static constexpr double sleepGapSeconds = 90.0;
    /// Worked seconds past its due point beyond which a notice is dropped on a fresh check.
    static constexpr qint64 staleAfterSeconds = 600;

    NoticeTracker() = default;

    /// Follows the given session; a different id (or none) starts afresh.
    void sync(const std::optional<QString> &sessionId);

    bool hasShown(const QString &key) const { return m_shownKeys.contains(key); }

    /// At most one notice to show now. `notices` in server order; `lastTick` is the instant of the
    /// previous check.
    std::optional<Notice> due(
        qint64 workedSeconds, const QList<Notice> &notices, Instant wallNow, Instant lastTick);

    friend bool operator==(const NoticeTracker &, const NoticeTracker &) = default;

private:
    std::optional<QString> m_sessionId;
    std::optional<qint64> m_shownThrough;
    QSet<QString> m_shownKeys;
    bool m_firstCheck = true;
};

} // namespace tavolet
