#pragma once

#include <chrono>

namespace tavolet {

/// The one instant type of the system: a point on the wall clock with sub-second precision.
using Instant = std::chrono::system_clock::time_point;

} // namespace tavolet
