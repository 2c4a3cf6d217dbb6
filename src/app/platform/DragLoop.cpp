/*
 * Turns one press, its moves and its release into click or drag callbacks. Offsets are measured
 * from the press, not from the previous move, so skipped moves cause no drift.
 */
#include "platform/DragLoop.h"

#include <cmath>

namespace tavolet {

void DragLoop::press(CGPoint mouse, CGPoint windowOrigin)
{
    m_tracking = true;
    m_dragging = false;
    m_mouse = mouse;
    m_origin = windowOrigin;
}

void DragLoop::move(CGPoint mouse)
{
    if (!m_tracking)
        return;
    const CGPoint delta { mouse.x - m_mouse.x, mouse.y - m_mouse.y };
    if (!m_dragging) {
        // After a press at (10, 10), a move to (12, 12) is about 2.83 away and still a click,
        // while (13, 10) is exactly 3 away and starts the drag.
        if (std::hypot(delta.x, delta.y) < threshold)
            return;
        m_dragging = true;
        if (onDragBegan)
            onDragBegan();
    }
    if (onDragMoved)
        onDragMoved({ m_origin.x + delta.x, m_origin.y + delta.y });
}

void DragLoop::release()
{
    if (!m_tracking)
        return;
    m_tracking = false;
    if (m_dragging) {
        m_dragging = false;
        if (onDragEnded)
            onDragEnded();
    } else if (onClick) {
        onClick();
    }
}

} // namespace tavolet
