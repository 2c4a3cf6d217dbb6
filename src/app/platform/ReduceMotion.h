#pragma once

#include <optional>

namespace tavolet {

/// Whether the desktop asks for less motion: `TAVOLET_REDUCE_MOTION=1` forces it on, otherwise the
/// desktop's animation switch (GNOME's `enable-animations`, read through the XDG desktop portal)
/// decides; off when neither is known. Read once and then kept current from the portal's signal.
namespace ReduceMotion {

bool isOn();

/// Replaces the desktop's answer (tests); absent goes back to it.
void setOverride(std::optional<bool> on);

} // namespace ReduceMotion

} // namespace tavolet
