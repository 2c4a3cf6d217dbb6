/*
 * Maps the ring's state to a small comparable value, and turns that value into a theme icon name
 * or an image. `from` reduces everything to shape, stepped share and error mark, which is all that
 * `iconName` and `render` read, so equal glyphs get equal names and pixels. `all` lists the same
 * value space, so a change to the shapes or to the 96 steps has to be made in each of these.
 */
#include "platform/TrayGlyph.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace tavolet {

namespace {

/// A white "!" centred on `centre`, `height` tall.
void paintExclamation(QPainter &p, QPointF centre, double height)
{
    // The bar stops above the dot: at height 10 the width is 2.4, the bar runs from -5 to 1.6
    // around the centre and the dot from 2.6 to 5, a gap of 1.
    const double width = std::max(1.5, height * 0.24);
    p.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(centre.x(), centre.y() - height / 2), QPointF(centre.x(), centre.y() + height * 0.16));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const double dot = width;
    p.drawRect(QRectF(centre.x() - dot / 2, centre.y() + height / 2 - dot, dot, dot));
}

} // namespace

TrayGlyph TrayGlyph::from(const RingDisplay &ring, bool warning, bool errorMark)
{
    TrayGlyph glyph;
    glyph.errorMark = errorMark && !warning;
    switch (ring.state) {
    case RingDisplay::State::working:
        glyph.shape = Shape::working;
        // Rounding to 96ths makes nearly equal shares the same glyph: 0.503 becomes 48/96, which
        // compares equal to 0.5.
        glyph.fraction = std::round(std::clamp(ring.fraction, 0.0, 1.0) * 96) / 96;
        break;
    case RingDisplay::State::onBreak:
        glyph.shape = Shape::onBreak;
        break;
    case RingDisplay::State::overtime:
        glyph.shape = Shape::overtime;
        break;
    case RingDisplay::State::idle:
        glyph.shape = Shape::idle;
        break;
    case RingDisplay::State::disabled:
        glyph.shape = Shape::off;
        break;
    // Gives the same shape as `warning` does, but keeps the error mark, which `warning` drops.
    case RingDisplay::State::signedOut:
        glyph.shape = Shape::warning;
        break;
    }
    if (warning) {
        glyph.shape = Shape::warning;
        glyph.errorMark = false;
    }
    // Only the working ring shows the share left: other shapes are the same glyph whatever it is.
    if (glyph.shape != Shape::working)
        glyph.fraction = 1;
    return glyph;
}

QString TrayGlyph::iconName() const
{
    // Indexed by the enum's value, so the order must follow `Shape`.
    static const char *const shapes[]
        = { "loading", "working", "break", "overtime", "idle", "off", "warning" };
    QString name = QStringLiteral("tavolet-") + QLatin1String(shapes[int(shape)]);
    // A share of 0.5 gives "tavolet-working-48", and 5/96 gives "tavolet-working-05".
    if (shape == Shape::working)
        name += QStringLiteral("-%1").arg(
            std::lround(std::clamp(fraction, 0.0, 1.0) * 96), 2, 10, QLatin1Char('0'));
    if (errorMark)
        name += QStringLiteral("-error");
    return name;
}

QList<TrayGlyph> TrayGlyph::all()
{
    // The default glyph is the loading one, listed without an error mark. Each pass below adds 97
    // working steps (0 and 96 included) and five other shapes, so the list has 205 entries.
    QList<TrayGlyph> glyphs { TrayGlyph {} };
    for (const bool error : { false, true }) {
        for (int step = 0; step <= 96; ++step)
            glyphs.append({ Shape::working, step / 96.0, error });
        for (const Shape shape : { Shape::onBreak, Shape::overtime, Shape::idle, Shape::off, Shape::warning })
            glyphs.append({ shape, 1, error });
    }
    return glyphs;
}

QImage TrayGlyph::render(int size) const
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    // Whole pixels wide, so that even at 16 px the ring has fully covered pixels.
    const double stroke = std::max(2.0, std::round(s * 0.16));
    // The pen straddles this rectangle, so it is inset by half a stroke plus half a pixel. At 16
    // px the stroke is 3 and the rectangle runs from 2 to 14, so the ring covers 0.5 to 15.5 and
    // is not clipped.
    const QRectF ring(stroke / 2 + 0.5, stroke / 2 + 0.5, s - stroke - 1, s - stroke - 1);
    const QPointF centre = ring.center();
    auto circle = [&](const QColor &colour, double width) {
        p.setPen(QPen(colour, width));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(ring);
    };

    switch (shape) {
    case Shape::loading: {
        // Three dots and two gaps must fit the width: at 16 px the dots are 4 wide with gaps of 2,
        // which fills all 16 pixels.
        const double dot = std::max(4.0, std::round(s * 0.22));
        const double gap = dot * 0.5;
        p.setPen(Qt::NoPen);
        p.setBrush(neutralColour);
        for (int i = -1; i <= 1; ++i)
            p.drawEllipse(QPointF(centre.x() + i * (dot + gap), centre.y()), dot / 2, dot / 2);
        break;
    }
    case Shape::working: {
        // A thinner full ring lies underneath and shows where the share is used up.
        circle(neutralColour, std::max(1.0, std::round(stroke / 2)));
        p.setPen(QPen(workingColour, stroke, Qt::SolidLine, Qt::FlatCap));
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The arc thus
        // starts at the top and its negative span runs clockwise: 0.25 gives -1440, from twelve to
        // three o'clock. At 0 just the thin ring remains.
        if (fraction >= 1.0)
            p.drawEllipse(ring);
        else if (fraction > 0)
            p.drawArc(ring, 90 * 16, -int(std::lround(fraction * 360 * 16)));
        break;
    }
    case Shape::onBreak: {
        circle(breakColour, stroke);
        const double barWidth = std::max(1.5, std::round(s * 0.11));
        const double barHeight = std::round(s * 0.4);
        p.setPen(Qt::NoPen);
        p.setBrush(breakColour);
        // The bars' centres lie 1.8 bar widths apart, which leaves 0.8 of a width between them.
        for (int side : { -1, 1 })
            p.drawRect(QRectF(centre.x() + side * barWidth * 0.9 - barWidth / 2, centre.y() - barHeight / 2,
                barWidth, barHeight));
        break;
    }
    case Shape::overtime:
        p.setPen(Qt::NoPen);
        p.setBrush(overtimeColour);
        p.drawEllipse(QRectF(0.5, 0.5, s - 1, s - 1));
        if (!errorMark) // the badge would cut it in half
            paintExclamation(p, QPointF(s / 2, s / 2), s * 0.56);
        break;
    case Shape::idle:
        circle(neutralColour, stroke);
        break;
    case Shape::off: {
        circle(neutralColour, stroke);
        // The slash of a "not" sign, running from the ring's upper right to its lower left.
        const double r = ring.width() / 2;
        // The factor is the cosine of 45 degrees, so the slash ends on the ring's centre line.
        const double d = r * std::sqrt(0.5);
        p.setPen(QPen(neutralColour, stroke, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(centre.x() + d, centre.y() - d), QPointF(centre.x() - d, centre.y() + d));
        break;
    }
    case Shape::warning: {
        QPainterPath triangle;
        triangle.moveTo(s / 2, s * 0.04);
        triangle.lineTo(s - 0.5, s * 0.94);
        triangle.lineTo(0.5, s * 0.94);
        triangle.closeSubpath();
        p.setPen(Qt::NoPen);
        p.fillPath(triangle, warningColour);
        // Sits below the middle because the triangle is too narrow near its tip.
        paintExclamation(p, QPointF(s / 2, s * 0.6), s * 0.46);
        break;
    }
    }

    if (errorMark) {
        // A badge in the lower right corner, cut free from what lies under it.
        const double badge = std::round(s * 0.56);
        const QRectF where(s - badge, s - badge, badge, badge);
        // Clear mode erases whatever the brush covers, whatever its colour, so normal composition
        // must be back before the badge is drawn. At 16 px the badge is 9 wide and the hole around
        // it 12, partly beyond the image's edge.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(where.adjusted(-1.5, -1.5, 1.5, 1.5));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setBrush(warningColour);
        p.drawEllipse(where);
        paintExclamation(p, where.center(), badge * 0.62);
    }
    return image;
}

} // namespace tavolet
