#pragma once

#include "focus/FocusStatus.h"

#include <QString>
#include <optional>

namespace tavolet {

/// Whether the process should ask the system not to throttle it.
namespace ActivityPolicy {

/// The reason given to the system while the activity is held.
inline const QString reason = QStringLiteral("Tavolet session");

/// True exactly when a status with a running session is known. Pass no status when the tool
/// is missing.
bool shouldHoldActivity(const std::optional<FocusStatus> &status);

} // namespace ActivityPolicy
} // namespace tavolet
