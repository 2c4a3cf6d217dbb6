#pragma once

namespace tavolet {

/// A point in screen points, y axis up.
struct CGPoint
{
    double x = 0;
    double y = 0;
    friend bool operator==(const CGPoint &, const CGPoint &) = default;
};

} // namespace tavolet
