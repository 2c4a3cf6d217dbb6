#pragma once

#include "geometry/CGPoint.h"
#include "geometry/CGRect.h"

#include <QList>
#include <QPointF>
#include <QRectF>

namespace tavolet {

/// Turns Qt's screen coordinates (y down) into the core's (y up) and back: y is flipped around
/// the first screen, so that screen keeps its own y range and everything above it has larger y.
/// `pivot` is the sum of the first screen's top and bottom edges.
namespace ScreenCoordinates {

CGPoint toCore(QPointF point, double pivot);
QPointF toQt(CGPoint point, double pivot);
CGRect toCore(const QRectF &rect, double pivot);
QRectF toQt(const CGRect &rect, double pivot);

/// The pivot of the current screens (0 without any).
double pivot();

/// The current screens in the platform's order, in core coordinates.
struct Screens
{
    QList<CGRect> frames;
    QList<CGRect> visibleFrames;
    /// The visible frame of the first screen, else of the primary one, else the empty rectangle.
    CGRect mainVisibleFrame;
};
Screens current();

} // namespace ScreenCoordinates

} // namespace tavolet
