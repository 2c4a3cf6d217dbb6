/*
 * Mirrors points and rectangles vertically around a pivot. The same subtraction serves both
 * directions, so going there and back with one pivot returns the starting value. The snapshot of
 * screens computes the pivot once, which keeps its rectangles comparable with each other.
 */
#include "platform/ScreenCoordinates.h"

#include "platform/WorkArea.h"

#include <QGuiApplication>
#include <QScreen>

namespace tavolet::ScreenCoordinates {

CGPoint toCore(QPointF point, double pivot)
{
    return { point.x(), pivot - point.y() };
}

QPointF toQt(CGPoint point, double pivot)
{
    return { point.x, pivot - point.y };
}

CGRect toCore(const QRectF &rect, double pivot)
{
    // The rectangle's lower edge in Qt becomes its origin: with pivot 1080, y 100 and height 200
    // give 1080 - 300 = 780.
    return { rect.x(), pivot - (rect.y() + rect.height()), rect.width(), rect.height() };
}

QRectF toQt(const CGRect &rect, double pivot)
{
    return { rect.minX(), pivot - rect.maxY(), rect.width(), rect.height() };
}

double pivot()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return 0;
    // A first screen with top 200 and height 1080 gives 200 + 1280 = 1480.
    const QRect first = screens.constFirst()->geometry();
    // QRect's bottom() is one short of the edge.
    return double(first.top()) + double(first.top() + first.height());
}

Screens current()
{
    Screens result;
    const double p = pivot();
    for (const QScreen *screen : QGuiApplication::screens()) {
        result.frames.append(toCore(QRectF(screen->geometry()), p));
        result.visibleFrames.append(toCore(QRectF(WorkArea::of(screen)), p));
    }
    if (!result.visibleFrames.isEmpty())
        result.mainVisibleFrame = result.visibleFrames.constFirst();
    else if (const QScreen *primary = QGuiApplication::primaryScreen())
        result.mainVisibleFrame = toCore(QRectF(WorkArea::of(primary)), p);
    return result;
}

} // namespace tavolet::ScreenCoordinates
