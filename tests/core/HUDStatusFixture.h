#pragma once

// Small focus statuses for the HUD, ring and break card tests. Every status is received at
// `receivedAt`; tests move `now` relative to it.

#include "focus/FocusStatus.h"
#include "focus/Instant.h"

#include <QMetaType>
#include <QStringList>
#include <chrono>
#include <optional>

namespace HUDStatusFixture {

using namespace std::chrono_literals;
using tavolet::FocusStatus;
using tavolet::Instant;

inline const Instant receivedAt = Instant {} + 1'741'000'000s;

inline Instant at(double secondsAfterReceipt)
{
    return receivedAt
        + std::chrono::duration_cast<Instant::duration>(std::chrono::duration<double>(secondsAfterReceipt));
}

inline FocusStatus::Session session(
    qint64 plannedMinutes, qint64 workedSeconds, const QStringList &items = {})
{
    FocusStatus::Session s;
    s.id = QStringLiteral("s-1");
    s.startedAt = receivedAt - std::chrono::seconds(workedSeconds);
    s.plannedMinutes = plannedMinutes;
    s.workedSeconds = workedSeconds;
    s.elapsedSeconds = workedSeconds;
    for (const QString &text : items)
        s.items.append({ QStringLiteral("whirlwind"), std::nullopt, std::nullopt, text, false });
    return s;
}

/// The session with a break of `reason` running for `breakSeconds` by the server's clock.
inline FocusStatus::Session onBreak(FocusStatus::Session s, const QString &reason, const QString &memo = {},
    qint64 breakSeconds = 0, const QString &breakId = QStringLiteral("b-1"))
{
    s.activeBreak
        = FocusStatus::ActiveBreak { breakId, reason, memo, receivedAt - std::chrono::seconds(breakSeconds) };
    return s;
}

inline FocusStatus status(bool enabled, std::optional<FocusStatus::Session> running = std::nullopt)
{
    FocusStatus st;
    st.enabled = enabled;
    st.serverNow = receivedAt;
    st.receivedAt = receivedAt;
    st.session = std::move(running);
    return st;
}

} // namespace HUDStatusFixture

using OptionalStatus = std::optional<tavolet::FocusStatus>;
using OptionalText = std::optional<QString>;
Q_DECLARE_METATYPE(tavolet::FocusStatus)
Q_DECLARE_METATYPE(OptionalStatus)
Q_DECLARE_METATYPE(OptionalText)
