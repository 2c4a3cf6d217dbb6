#pragma once

#include "focus/FocusStatus.h"
#include "focus/Instant.h"
#include "hud/RingPill.h"

#include <QString>
#include <optional>

namespace tavolet {

/// The pill under the ring; no pill shrinks the ring's panel to the bare ring.
namespace RingPillModel {

std::optional<RingPill> pill(
    const std::optional<FocusStatus> &status, Instant now, bool signedOut, bool approving);

/// The title, followed by ", " and the pill's text when a pill is shown.
QString accessibilityValue(const QString &title, const std::optional<RingPill> &pill);

} // namespace RingPillModel

} // namespace tavolet
