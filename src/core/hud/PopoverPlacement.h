#pragma once

#include "geometry/CGRect.h"
#include "geometry/CGSize.h"

namespace tavolet {

/// Where the HUD popover opens beside the ring.
namespace PopoverPlacement {

inline constexpr double gap = 8;

enum class Side { left, right };

struct Placement
{
    CGRect frame;
    Side side = Side::left;
    friend bool operator==(const Placement &, const Placement &) = default;
};

/// What the popover is placed beside: the whole panel with the pill, the bare ring without.
CGRect anchor(const CGRect &panelFrame, bool pillShown);

/// Right of the anchor when it fits there, else left; then kept inside the visible frame, its
/// top level with the anchor's top where possible.
Placement place(const CGRect &ring, CGSize size, const CGRect &visibleFrame);

} // namespace PopoverPlacement

} // namespace tavolet
