#pragma once

#include "focus/FocusStatus.h"
#include "focus/Instant.h"
#include "hud/HUDStateKey.h"

#include <QString>
#include <optional>

namespace tavolet {

/// The failure of an action started from the HUD, with the focus state it happened in.
struct HUDActionError
{
    /// The error line the failed action produced.
    QString message;
    Instant raisedAt;
    /// Absent when no status was known at the failure.
    std::optional<HUDStateKey> state;

    HUDActionError() = default;
    HUDActionError(QString message, Instant raisedAt, const std::optional<FocusStatus> &status);

    friend bool operator==(const HUDActionError &, const HUDActionError &) = default;
};

} // namespace tavolet
