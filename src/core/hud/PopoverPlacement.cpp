/*
 * Computes the popover's frame: anchor picks the rectangle to sit beside, and place chooses the
 * side by the room on the right, then clamps to the visible frame.
 */
#include "hud/PopoverPlacement.h"

#include "hud/RingLayout.h"

#include <algorithm>

namespace tavolet::PopoverPlacement {

CGRect anchor(const CGRect &panelFrame, bool pillShown)
{
    if (pillShown)
        return panelFrame;
    return { panelFrame.origin, { RingLayout::diameter, RingLayout::diameter } };
}

Placement place(const CGRect &ring, CGSize size, const CGRect &visibleFrame)
{
    const double w = size.width;
    const double h = size.height;
    Placement result;
    double x = 0;
    if (visibleFrame.maxX() >= ring.maxX() + gap + w) {
        result.side = Side::right;
        x = ring.maxX() + gap;
    } else {
        result.side = Side::left;
        x = ring.minX() - gap - w;
    }
    // Wider than the screen: the left edge wins, so the start of the buttons stays visible.
    x = std::max(visibleFrame.minX(), std::min(visibleFrame.maxX() - w, std::max(x, visibleFrame.minX())));
    // Clamps the top edge and subtracts the height at the end. For a popover taller than the
    // screen the lower limit wins, so its bottom edge stays visible.
    const double y = std::max(std::min(visibleFrame.maxY(), ring.maxY()), visibleFrame.minY() + h) - h;
    result.frame = { x, y, w, h };
    return result;
}

} // namespace tavolet::PopoverPlacement
