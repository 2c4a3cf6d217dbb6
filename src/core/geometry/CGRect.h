#pragma once

#include "geometry/CGPoint.h"
#include "geometry/CGSize.h"

#include <algorithm>

namespace tavolet {

/// A rectangle in screen points with the y axis pointing up: `origin` is the bottom-left corner,
/// so the top-left corner is (minX, maxY). Sizes are expected to be non-negative.
struct CGRect
{
    CGPoint origin;
    CGSize size;

    constexpr CGRect() = default;
    constexpr CGRect(CGPoint o, CGSize s)
        : origin(o)
        , size(s)
    { }
    constexpr CGRect(double x, double y, double width, double height)
        : origin { x, y }
        , size { width, height }
    { }

    constexpr double minX() const { return origin.x; }
    constexpr double minY() const { return origin.y; }
    constexpr double maxX() const { return origin.x + size.width; }
    constexpr double maxY() const { return origin.y + size.height; }
    constexpr double midX() const { return origin.x + size.width / 2; }
    constexpr double midY() const { return origin.y + size.height / 2; }
    constexpr double width() const { return size.width; }
    constexpr double height() const { return size.height; }

    /// True when the rectangle has no area.
    constexpr bool isEmpty() const { return !(size.width > 0 && size.height > 0); }

    /// Half-open containment: the left and bottom edges belong to the rectangle, the right and
    /// top edges do not, so adjacent rectangles never both contain a point.
    constexpr bool contains(CGPoint p) const
    {
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }

    /// The common area; an empty rectangle at the origin when the two do not overlap.
    constexpr CGRect intersected(const CGRect &other) const
    {
        const double x0 = std::max(minX(), other.minX());
        const double y0 = std::max(minY(), other.minY());
        const double x1 = std::min(maxX(), other.maxX());
        const double y1 = std::min(maxY(), other.maxY());
        if (!(x1 > x0 && y1 > y0))
            return {};
        return { x0, y0, x1 - x0, y1 - y0 };
    }

    friend bool operator==(const CGRect &, const CGRect &) = default;
};

} // namespace tavolet
