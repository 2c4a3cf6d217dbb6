/*
 * Draws small symbols with QPainter, scaled to whatever box they are given, and turns them into
 * icons. icon looks in a shared table first and, on a miss, has paint draw the symbol into two
 * pixmaps and stores the result, so later requests for the same name, size and colour reuse it.
 * spokenName supplies the words for the same set of names, so a new name needs a case in both
 * switches.
 */
#include "today/TodaySymbol.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace tavolet::TodaySymbol {

namespace {

/// Icons already drawn, by look. Freed with the application, before Qt's pixmap machinery.
QHash<quint64, QIcon> &madeIcons()
{
    // The table is allocated once and never deleted; the post routine only empties it. It runs
    // while the application object is being destroyed, long after this initialiser has finished,
    // so its own call to madeIcons finds the pointer set.
    static QHash<quint64, QIcon> *icons = [] {
        auto *made = new QHash<quint64, QIcon>;
        qAddPostRoutine([] { madeIcons().clear(); });
        return made;
    }();
    return *icons;
}

// Round caps and joins give short strokes soft ends; the cap adds half the width beyond each end
// point.
QPen linePen(const QColor &color, double width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void star(QPainter &painter, QPointF centre, double radius, const QColor &color)
{
    // A four-pointed sparkle: concave sides pulled to the centre.
    QPainterPath path;
    // Each side is a quadratic curve with the centre as its control point. With radius 8 the upper
    // right side passes 2 right of and 2 above the centre, where a straight side would pass 4 and
    // 4.
    path.moveTo(centre.x(), centre.y() - radius);
    path.quadTo(centre, QPointF(centre.x() + radius, centre.y()));
    path.quadTo(centre, QPointF(centre.x(), centre.y() + radius));
    path.quadTo(centre, QPointF(centre.x() - radius, centre.y()));
    path.quadTo(centre, QPointF(centre.x(), centre.y() - radius));
    painter.fillPath(path, color);
}

} // namespace

void paint(QPainter &painter, Name name, const QRectF &box, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    const double w = std::max(1.2, s * 0.1);
    const QRectF square(c.x() - s / 2, c.y() - s / 2, s, s);
    const QRectF inner = square.adjusted(w, w, -w, -w);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(linePen(color, w));
    switch (name) {
    case Name::arrowClockwise: {
        const QRectF ring = inner.adjusted(s * 0.06, s * 0.06, -s * 0.06, -s * 0.06);
        // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arc runs
        // from 100 through 300 degrees to 400, which is 40, leaving a gap of 60 degrees at the
        // upper right.
        painter.drawArc(ring, 100 * 16, 300 * 16);
        // Arrow head at the end of the arc (top, pointing clockwise).
        const double r = ring.width() / 2;
        const double a = qDegreesToRadians(100.0);
        // The head sits at the arc's 100-degree end, so this angle must match the one in drawArc.
        // The sine is subtracted because y grows downward.
        const QPointF tip(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
        QPainterPath head;
        head.moveTo(tip + QPointF(s * 0.22, 0));
        head.lineTo(tip + QPointF(-s * 0.02, -s * 0.16));
        head.lineTo(tip + QPointF(-s * 0.02, s * 0.16));
        head.closeSubpath();
        painter.fillPath(head, color);
        break;
    }
    case Name::pauseCircle: {
        painter.drawEllipse(inner);
        const double h = s * 0.32;
        painter.drawLine(QPointF(c.x() - s * 0.1, c.y() - h / 2), QPointF(c.x() - s * 0.1, c.y() + h / 2));
        painter.drawLine(QPointF(c.x() + s * 0.1, c.y() - h / 2), QPointF(c.x() + s * 0.1, c.y() + h / 2));
        break;
    }
    case Name::exclamationTriangle: {
        QPainterPath triangle;
        triangle.moveTo(c.x(), inner.top());
        triangle.lineTo(inner.right(), inner.bottom() - s * 0.04);
        triangle.lineTo(inner.left(), inner.bottom() - s * 0.04);
        triangle.closeSubpath();
        painter.drawPath(triangle);
        painter.drawLine(QPointF(c.x(), c.y() - s * 0.12), QPointF(c.x(), c.y() + s * 0.12));
        // The dot is a filled ellipse without an outline; with the pen left on it would grow by
        // half a line width all round.
        painter.setBrush(color);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(c.x(), c.y() + s * 0.27), w * 0.65, w * 0.65);
        break;
    }
    case Name::sparkles:
        star(painter, QPointF(c.x() - s * 0.08, c.y() + s * 0.06), s * 0.38, color);
        star(painter, QPointF(c.x() + s * 0.3, c.y() - s * 0.28), s * 0.17, color);
        break;
    case Name::xmark: {
        const QRectF x = inner.adjusted(s * 0.12, s * 0.12, -s * 0.12, -s * 0.12);
        painter.drawLine(x.topLeft(), x.bottomRight());
        painter.drawLine(x.topRight(), x.bottomLeft());
        break;
    }
    case Name::timer:
    case Name::alarmFill: {
        // The extra inset at the top leaves room for the bells or the button.
        const QRectF dial = inner.adjusted(s * 0.04, s * 0.12, -s * 0.04, 0);
        if (name == Name::alarmFill) {
            painter.setBrush(color);
            painter.drawEllipse(dial);
            // On the filled dial the hands are white, because the symbol's own colour would vanish
            // there. The plain timer keeps the coloured pen set at the start.
            painter.setPen(linePen(QColor(Qt::white), w));
        } else {
            painter.drawEllipse(dial);
        }
        const QPointF centre = dial.center();
        painter.drawLine(centre, centre + QPointF(0, -dial.height() * 0.3));
        painter.drawLine(centre, centre + QPointF(dial.width() * 0.22, 0));
        // The parts above the dial lie outside the fill, so the pen has to return to the symbol's
        // colour.
        painter.setPen(linePen(color, w));
        if (name == Name::alarmFill) {
            painter.drawLine(QPointF(square.left() + w, square.top() + s * 0.2),
                QPointF(square.left() + s * 0.22, square.top() + w));
            painter.drawLine(QPointF(square.right() - w, square.top() + s * 0.2),
                QPointF(square.right() - s * 0.22, square.top() + w));
        } else {
            painter.drawLine(
                QPointF(c.x() - s * 0.1, square.top() + w), QPointF(c.x() + s * 0.1, square.top() + w));
        }
        break;
    }
    case Name::exclamationCircleFill: {
        painter.setBrush(color);
        painter.setPen(Qt::NoPen);
        // This disc is measured from the full square and not the inner one, so it reaches nearer
        // the edge than the outlined circle does.
        painter.drawEllipse(square.adjusted(w / 2, w / 2, -w / 2, -w / 2));
        painter.setPen(linePen(QColor(Qt::white), w));
        painter.drawLine(QPointF(c.x(), c.y() - s * 0.22), QPointF(c.x(), c.y() + s * 0.06));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(Qt::white));
        painter.drawEllipse(QPointF(c.x(), c.y() + s * 0.22), w * 0.65, w * 0.65);
        break;
    }
    case Name::plus: {
        const QRectF p = inner.adjusted(s * 0.1, s * 0.1, -s * 0.1, -s * 0.1);
        painter.drawLine(QPointF(c.x(), p.top()), QPointF(c.x(), p.bottom()));
        painter.drawLine(QPointF(p.left(), c.y()), QPointF(p.right(), c.y()));
        break;
    }
    case Name::checkmark: {
        QPainterPath tick;
        tick.moveTo(inner.left() + s * 0.04, c.y() + s * 0.02);
        tick.lineTo(c.x() - s * 0.1, inner.bottom() - s * 0.1);
        tick.lineTo(inner.right() - s * 0.02, inner.top() + s * 0.12);
        // The tick gets a heavier line than the other symbols: 2.24 instead of 1.6 in a box of 16.
        painter.setPen(linePen(color, w * 1.4));
        painter.drawPath(tick);
        break;
    }
    }
    painter.restore();
}

QIcon icon(Name name, const QColor &color, int size)
{
    // One icon per look, whichever window asks: Qt caches the pixmaps an icon draws under the
    // icon's own identity (QPixmapCache), so a new icon for every window that opens would leave
    // its pixmaps in that cache each time the window closes.
    const quint64 key = quint64(name) << 48 | quint64(quint16(size)) << 32 | color.rgba();
    // The key holds the name from bit 48 up, the size in bits 32 to 47 and the colour with its
    // alpha below. Name::plus at size 16 in opaque black gives 0x00080010FF000000. A size must fit
    // in 16 bits to keep keys distinct.
    if (const auto made = madeIcons().constFind(key); made != madeIcons().cend())
        return *made;
    QIcon result;
    for (const int scale : { 1, 2 }) {
        QPixmap pixmap(size * scale, size * scale);
        // With the ratio set before painting, the painter works in logical units: size 16 gives
        // pixmaps of 16 and 32 pixels, both painted through the same 16 by 16 box.
        pixmap.setDevicePixelRatio(scale);
        // A new pixmap has undefined contents, so it is cleared before drawing.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(painter, name, QRectF(0, 0, size, size), color);
        // Painting must end before the pixmap is copied into the icon.
        painter.end();
        result.addPixmap(pixmap);
    }
    madeIcons().insert(key, result);
    return result;
}

QString spokenName(Name name)
{
    switch (name) {
    case Name::arrowClockwise:
        return QStringLiteral("새로고침");
    case Name::pauseCircle:
        return QStringLiteral("꺼짐");
    case Name::exclamationTriangle:
    case Name::exclamationCircleFill:
        return QStringLiteral("오류");
    case Name::sparkles:
        return QStringLiteral("안내");
    case Name::xmark:
        return QStringLiteral("닫기");
    case Name::timer:
        return QStringLiteral("집중 중");
    case Name::alarmFill:
        return QStringLiteral("시간 종료");
    case Name::plus:
        return QStringLiteral("추가");
    case Name::checkmark:
        return QStringLiteral("선택됨");
    }
    // Reached only by a value outside the enum; the switch has no default, so compilers that check
    // enum switches can report a missing name.
    return {};
}

} // namespace tavolet::TodaySymbol
