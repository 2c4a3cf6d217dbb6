/*
 * Lays out the ring and its pill, and turns mouse input on them into callbacks. apply passes new
 * content to both children and lays them out again when the pill appears, disappears or changes
 * width. Geometry comes from RingLayout with y up, so fromLayout flips it for drawing and hits
 * flips the pointer the other way. A left press on the ring or pill starts m_drag, which later
 * reports a click or a drag through the callbacks wired in the constructor.
 */
#include "hud/RingPanelView.h"

#include "common/SpokenText.h"
#include "hud/RingLayout.h"
#include "hud/RingPillModel.h"
#include "hud/RingPillView.h"
#include "hud/RingView.h"
#include "platform/ScreenCoordinates.h"

#include <QMouseEvent>
#include <QPainterPath>
#include <QRegion>

namespace tavolet {

RingPanelView::RingPanelView(QWidget *parent)
    : QWidget(parent)
    , m_ring(new RingView(this))
    , m_pill(new RingPillView(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    resize(int(RingLayout::diameter), int(RingLayout::diameter));
    m_pill->hide();
    // The callbacks are looked up when the event happens, so the owner may set or replace them
    // after construction.
    m_drag.onClick = [this] {
        if (onClick)
            onClick();
    };
    m_drag.onDragBegan = [this] {
        if (onDragBegan)
            onDragBegan();
    };
    m_drag.onDragMoved = [this](CGPoint origin) {
        if (onDragMoved)
            onDragMoved(origin);
    };
    m_drag.onDragEnded = [this] {
        if (onDragEnded)
            onDragEnded();
    };
    m_ring->onClick = [this] {
        if (onAccessiblePress)
            onAccessiblePress();
        else if (onClick)
            onClick();
    };
    layoutParts();
}

bool RingPanelView::apply(const RingDisplay &display, const std::optional<RingPill> &pill, bool reduceMotion)
{
    m_ring->apply(display, reduceMotion);
    if (toolTip() != display.toolTip) {
        setToolTip(display.toolTip);
        setAccessibleDescription(SpokenText::of(display.toolTip)); // else the tool tip's marks
    }
    m_ring->setAccessibilityText(SpokenText::of(RingPillModel::accessibilityValue(display.toolTip, pill)));

    // Showing or hiding the pill makes the owner resize the panel, so during a press the old
    // visibility is kept. The next apply after the press catches up and returns true then.
    const bool pillShown = m_drag.isTracking() ? m_pillShown : pill.has_value();
    const double previousWidth = m_pillTextWidth;
    // Text and width are taken over even while a press holds the visibility back. Without a pill
    // the last width stays, which a pill still held visible needs for its layout and hit test.
    if (pill) {
        m_pill->apply(*pill);
        m_pillTextWidth = m_pill->textWidth();
    }
    const bool changed = pillShown != m_pillShown;
    m_pillShown = pillShown;
    m_pill->setVisible(m_pillShown);
    if (changed || previousWidth != m_pillTextWidth)
        layoutParts();
    return changed;
}

QRectF RingPanelView::fromLayout(double x, double y, double width, double height) const
{
    // Flips the rectangle's top edge, not its origin: in a view 40 high, y = 0 with height 18
    // gives a top of 40 - 18 = 22.
    return { x, double(this->height()) - (y + height), width, height };
}

void RingPanelView::layoutParts()
{
    ++m_layouts;
    const CGRect ring = RingLayout::ringFrame(m_pillShown);
    const QRectF ringRect = fromLayout(ring.minX(), ring.minY(), ring.width(), ring.height());
    if (m_ring->geometry() != ringRect.toRect())
        m_ring->setGeometry(ringRect.toRect());
    if (m_pillShown) {
        const CGRect pill = RingLayout::pillFrame(m_pillTextWidth);
        const QRect pillRect = fromLayout(pill.minX(), pill.minY(), pill.width(), pill.height()).toRect();
        if (m_pill->geometry() != pillRect)
            m_pill->setGeometry(pillRect);
    }
    // Emitted on each layout, even if no geometry changed, so listeners may get the same region
    // twice.
    Q_EMIT hitRegionChanged();
}

void RingPanelView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The flip in fromLayout depends on the view's height, so a resize moves the parts even when
    // the layout itself is unchanged.
    layoutParts();
}

bool RingPanelView::hits(QPointF point) const
{
    const CGPoint layout { point.x(), double(height()) - point.y() };
    return RingLayout::hits(layout, m_pillShown, m_pillTextWidth);
}

QRegion RingPanelView::hitRegion() const
{
    const CGRect ring = RingLayout::ringFrame(m_pillShown);
    // The disc reaches past the ring by the tolerance, so it can stick out of the widget; the
    // final intersection with rect() cuts that off.
    const double radius = RingLayout::diameter / 2 + RingLayout::hitTolerance;
    const QRectF disc = fromLayout(ring.midX() - radius, ring.midY() - radius, 2 * radius, 2 * radius);
    QRegion region(disc.toRect(), QRegion::Ellipse);
    if (m_pillShown) {
        const CGRect pill = RingLayout::pillFrame(m_pillTextWidth);
        // The pill counts with its whole rectangle here, corners included, while drawnRegion
        // follows the rounded outline.
        region += fromLayout(pill.minX(), pill.minY(), pill.width(), pill.height()).toRect();
    }
    return region & rect();
}

QRegion RingPanelView::drawnRegion() const
{
    QRegion region(m_ring->geometry(), QRegion::Ellipse);
    if (m_pillShown) {
        QPainterPath pill;
        pill.addRoundedRect(
            QRectF(m_pill->geometry()), RingPillView::cornerRadius, RingPillView::cornerRadius);
        region += QRegion(pill.toFillPolygon().toPolygon());
    }
    return region;
}

void RingPanelView::mousePressEvent(QMouseEvent *event)
{
    if (!hits(event->position())) {
        // An ignored press goes on to the parent widget, and no drag starts.
        event->ignore();
        return;
    }
    if (event->button() == Qt::RightButton) {
        if (onContextMenu)
            onContextMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // One pivot serves both conversions, so the pointer and the panel's origin are in the same
    // y-up space when the drag compares them.
    const double pivot = ScreenCoordinates::pivot();
    const QRect frame = window()->geometry();
    const CGRect panel = ScreenCoordinates::toCore(QRectF(frame), pivot);
    m_drag.press(ScreenCoordinates::toCore(event->globalPosition(), pivot), panel.origin);
}

void RingPanelView::mouseMoveEvent(QMouseEvent *event)
{
    // There is no hit test here: once a press is tracked, the pointer may leave the ring and still
    // drag the panel.
    if (m_drag.isTracking())
        m_drag.move(ScreenCoordinates::toCore(event->globalPosition(), ScreenCoordinates::pivot()));
}

void RingPanelView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_drag.release();
}

} // namespace tavolet
