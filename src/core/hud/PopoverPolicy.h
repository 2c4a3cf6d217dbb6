#pragma once

#include "hud/HUDConfirm.h"

namespace tavolet {

/// Whether the HUD popover stays open after a button press.
namespace PopoverPolicy {

enum class After { close, keepOpen };

/// A press that runs a command closes the popover; one that only arms or does nothing keeps it.
After after(const HUDConfirm::Outcome &outcome);

} // namespace PopoverPolicy

} // namespace tavolet
