#pragma once

#include "focus/FocusStatus.h"

#include <QString>
#include <optional>

namespace tavolet {

/// Identifies the focus state at one moment: recording switch, session and break.
struct HUDStateKey
{
    bool enabled = false;
    std::optional<QString> sessionId;
    std::optional<QString> breakId;

    HUDStateKey() = default;
    explicit HUDStateKey(const FocusStatus &status);

    friend bool operator==(const HUDStateKey &, const HUDStateKey &) = default;
};

} // namespace tavolet
