#pragma once

#include "focus/FocusStatus.h"
#include "focus/Instant.h"
#include "hud/RingDisplay.h"

#include <QString>
#include <optional>

namespace tavolet {

/// The ring's state, filled share and tool tip as a pure function of the status.
namespace RingModel {

/// `title` is the status-bar title; `signedOut` is true in every login phase but signed in.
RingDisplay display(
    const std::optional<FocusStatus> &status, const QString &title, Instant now, bool signedOut);

} // namespace RingModel

} // namespace tavolet
