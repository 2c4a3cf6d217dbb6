#pragma once

#include "geometry/CGPoint.h"
#include "hud/RingDisplay.h"
#include "hud/RingPill.h"
#include "platform/DragLoop.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace tavolet {

class RingPillView;
class RingView;

/// The ring panel's content: the ring on top, the pill under it when there is one. Takes clicks
/// and drags over the ring (within 12 points of its centre) and the pill only; elsewhere clicks
/// go through to whatever lies below. Origins given to `onDragMoved` are screen points, y up.
class RingPanelView final : public QWidget
{
    Q_OBJECT

public:
    explicit RingPanelView(QWidget *parent = nullptr);

    std::function<void()> onClick;
    /// The ring pressed by assistive technology (a screen reader's or a switch's "press"): its user
    /// goes on from the keyboard. Without it, like `onClick`.
    std::function<void()> onAccessiblePress;
    std::function<void()> onDragBegan;
    std::function<void(CGPoint origin)> onDragMoved;
    std::function<void()> onDragEnded;
    /// A right click on the ring or pill, at this global position (y down).
    std::function<void(QPoint global)> onContextMenu;

    /// Shows a display and a pill; true when the pill was shown or hidden by this call (the panel
    /// must change size). While a press is tracked the pill is neither shown nor hidden.
    bool apply(const RingDisplay &display, const std::optional<RingPill> &pill, bool reduceMotion);

    bool pillShown() const { return m_pillShown; }
    bool isTracking() const { return m_drag.isTracking(); }
    /// Whether a point in this view's coordinates (y down) is on the ring or the shown pill.
    bool hits(QPointF point) const;
    /// The area that takes clicks, in this view's coordinates.
    QRegion hitRegion() const;
    /// The area that is drawn (the ring's disc and the pill), for a window without translucency.
    QRegion drawnRegion() const;
    int layouts() const { return m_layouts; }
    RingView *ringView() const { return m_ring; }
    RingPillView *pillView() const { return m_pill; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

Q_SIGNALS:
    /// The clickable area changed (pill shown or hidden, its width, the panel's size).
    void hitRegionChanged();

private:
    void layoutParts();
    /// A rectangle of the panel's y-up layout in this view's y-down coordinates.
    QRectF fromLayout(double x, double y, double width, double height) const;

    RingView *m_ring;
    RingPillView *m_pill;
    bool m_pillShown = false;
    double m_pillTextWidth = 0;
    DragLoop m_drag;
    int m_layouts = 0;
};

} // namespace tavolet
