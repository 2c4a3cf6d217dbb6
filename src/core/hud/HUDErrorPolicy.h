#pragma once

#include "focus/FocusStatus.h"
#include "focus/Instant.h"
#include "hud/HUDActionError.h"

#include <QString>
#include <chrono>
#include <optional>

namespace tavolet {

/// Whether the error line of a failed HUD action is still worth showing.
namespace HUDErrorPolicy {

inline constexpr std::chrono::seconds lifetime { 10 };

/// The error line to show: an action's error stays for at most `lifetime`, until the user
/// dismisses it, and only while the focus state is the one it failed in. Lines from elsewhere
/// (such as a failed status read) are always shown.
std::optional<QString> errorLine(const std::optional<QString> &errorLine,
    const std::optional<HUDActionError> &actionError, const std::optional<HUDActionError> &dismissed,
    const std::optional<FocusStatus> &status, Instant now);

} // namespace HUDErrorPolicy

} // namespace tavolet
