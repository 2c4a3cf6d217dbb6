#pragma once

namespace tavolet {

/// A width and height in screen points.
struct CGSize
{
    double width = 0;
    double height = 0;
    friend bool operator==(const CGSize &, const CGSize &) = default;
};

} // namespace tavolet
