#pragma once

#include "geometry/CGPoint.h"

#include <functional>

namespace tavolet {

/// Tells a click from a drag while one mouse press is tracked: a press that moves less than
/// `threshold` points before its release is a click; from `threshold` points on it is a drag that
/// reports the window's new origin for every move. Points are screen points (any axis direction,
/// as long as origin and mouse use the same).
class DragLoop final
{
public:
    static constexpr double threshold = 3;

    std::function<void()> onClick;
    std::function<void()> onDragBegan;
    std::function<void(CGPoint origin)> onDragMoved;
    std::function<void()> onDragEnded;

    bool isTracking() const { return m_tracking; }

    /// The left button went down at `mouse` with the window at `windowOrigin`.
    void press(CGPoint mouse, CGPoint windowOrigin);
    void move(CGPoint mouse);
    void release();

private:
    bool m_tracking = false;
    bool m_dragging = false;
    CGPoint m_mouse;
    CGPoint m_origin;
};

} // namespace tavolet
