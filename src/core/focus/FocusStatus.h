#pragma once

#include "focus/DecodingError.h"
#include "focus/FocusItem.h"
#include "focus/FocusSession.h"
#include "focus/Instant.h"
#include "focus/Notice.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace tavolet {

/// The decoded answer of "focus" "status": the application's whole picture of the focus state.
struct FocusStatus
{
    using Item = FocusItem;

    struct ActiveBreak
    {
        QString id;
        QString reason;
        QString memo;
        Instant startedAt;
        friend bool operator==(const ActiveBreak &, const ActiveBreak &) = default;
    };

    struct Session
    {
        QString id;
        Instant startedAt;
        qint64 plannedMinutes = 0;
        qint64 workedSeconds = 0;
        qint64 elapsedSeconds = 0;
        QList<Item> items;
        std::optional<ActiveBreak> activeBreak;
        QList<Notice> notices;
        friend bool operator==(const Session &, const Session &) = default;
    };

    struct CarryOver
    {
        std::optional<QString> scrumId;
        std::optional<QString> itemId;
        std::optional<QString> text;
        friend bool operator==(const CarryOver &, const CarryOver &) = default;
    };

    bool enabled = false;
    Instant serverNow;
    std::optional<Session> session;
    QList<CarryOver> carryOver;
    std::optional<FocusSession> lastSession;
    Instant receivedAt;

    /// Decodes the tool's output; throws DecodingError. `receivedAt` is the local clock reading
    /// taken right after the output arrived.
    static FocusStatus decode(const QByteArray &bytes, Instant receivedAt);

    friend bool operator==(const FocusStatus &, const FocusStatus &) = default;
};

} // namespace tavolet
