/*
 * Plain data for a session that has ended, compared member by member. Apart from the id, the
 * lists, a break's reason and an extension's minutes, values may be absent, so readers must check
 * them before use.
 */
#pragma once

#include "focus/FocusItem.h"
#include "focus/Instant.h"

#include <QList>
#include <QString>
#include <optional>

namespace tavolet {

/// The service's record of one finished focus session (arrives as "lastSession").
struct FocusSession {
    using Item = FocusItem;

    struct Break {
        QString reason;
        std::optional<QString> memo;
        std::optional<Instant> startedAt;
        std::optional<Instant> endedAt;
        std::optional<qint64> seconds;
        friend bool operator==(const Break &, const Break &) = default;
    };

    struct Extension {
        qint64 minutes = 0;
        std::optional<Instant> at;
        friend bool operator==(const Extension &, const Extension &) = default;
    };

    QString id;
    std::optional<QString> memberId;
    std::optional<Instant> startedAt;
    std::optional<Instant> endedAt;
    std::optional<qint64> plannedMinutes;
    // Absent means the value was missing or null in the answer, which stays distinct from a sent
    // 0.
    std::optional<qint64> workedSeconds;
    std::optional<qint64> elapsedSeconds;
    std::optional<QString> outcome;
    std::optional<QString> timing;
    QList<Item> items;
    QList<Break> breaks;
    QList<Extension> extensions;

    friend bool operator==(const FocusSession &, const FocusSession &) = default;
};

} // namespace tavolet
