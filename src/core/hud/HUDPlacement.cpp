/*
 * Computes where a floating panel goes, with y pointing up. At start-up restoredTopLeft accepts a
 * saved corner or falls back to defaultTopLeft. For a dragged frame, keptOnScreens asks screenFor
 * for the owning screen and shifts the frame only when coveredBy finds a part outside every
 * screen. encode and decode convert a corner to and from its stored form. The functions share no
 * state.
 */
#include "hud/HUDPlacement.h"

#include <algorithm>
#include <cmath>

namespace tavolet::HUDPlacement {

CGPoint defaultTopLeft(const CGRect &visibleFrame, double width)
{
    // A 1920 by 1080 frame at the origin and a width of 88 give (1820, 1068).
    return { visibleFrame.maxX() - margin - width, visibleFrame.maxY() - margin };
}

CGPoint restoredTopLeft(
    std::optional<CGPoint> saved, CGSize size, const QList<CGRect> &screens, const CGRect &mainVisibleFrame)
{
    const CGPoint fallback = defaultTopLeft(mainVisibleFrame, size.width);
    if (!saved)
        return fallback;
    // The saved y is the panel's top edge, so the strip's origin lies 24 points below it.
    const CGRect strip { saved->x, saved->y - grabStripHeight, size.width, grabStripHeight };
    // A narrow panel could never show the full 40 points, so half its width is enough: a width of
    // 60 needs 30, a width of 88 needs 40.
    const double neededWidth = std::min(minimumVisibleWidth, size.width / 2);
    // Half a point of slack so a strip that lost only a rounding error still counts.
    const double neededHeight = grabStripHeight - 0.5;
    // Each screen is judged alone; parts of the strip on two screens are not added up.
    for (const CGRect &screen : screens) {
        const CGRect overlap = strip.intersected(screen);
        if (!overlap.isEmpty() && overlap.width() >= neededWidth && overlap.height() >= neededHeight)
            return *saved;
    }
    return fallback;
}

namespace {

double area(const CGRect &rect)
{
    return rect.isEmpty() ? 0 : rect.width() * rect.height();
}

/// The gap between two rectangles (0 when they touch or overlap), squared.
double squaredDistance(const CGRect &a, const CGRect &b)
{
    // A negative difference means the gap is not on that side, so 0 stands for ranges that overlap
    // on this axis.
    const double dx = std::max({ 0.0, b.minX() - a.maxX(), a.minX() - b.maxX() });
    const double dy = std::max({ 0.0, b.minY() - a.maxY(), a.minY() - b.maxY() });
    return dx * dx + dy * dy;
}

/// What is left of `rect` outside `hole`, as up to four rectangles.
void subtract(const CGRect &rect, const CGRect &hole, QList<CGRect> &pieces)
{
    const CGRect common = rect.intersected(hole);
    if (common.isEmpty()) {
        pieces.append(rect);
        return;
    }
    // Drops pieces without width or height, so a hole reaching an edge of the rectangle leaves
    // nothing on that side.
    const auto add = [&pieces](double x0, double y0, double x1, double y1) {
        if (x1 > x0 && y1 > y0)
            pieces.append(CGRect(x0, y0, x1 - x0, y1 - y0));
    };
    // Left and right take the full height, below and above only the width of the common part, so
    // the pieces never overlap.
    add(rect.minX(), rect.minY(), common.minX(), rect.maxY()); // left
    add(common.maxX(), rect.minY(), rect.maxX(), rect.maxY()); // right
    add(common.minX(), rect.minY(), common.maxX(), common.minY()); // below
    add(common.minX(), common.maxY(), common.maxX(), rect.maxY()); // above
}

bool coveredBy(const CGRect &frame, const QList<CGRect> &screens)
{
    // Works by elimination: each screen is cut out of what is still left, so a frame straddling
    // two adjoining screens counts as covered though neither contains it.
    QList<CGRect> uncovered { frame };
    for (const CGRect &screen : screens) {
        QList<CGRect> rest;
        for (const CGRect &piece : std::as_const(uncovered))
            subtract(piece, screen, rest);
        uncovered = std::move(rest);
        if (uncovered.isEmpty())
            return true;
    }
    return uncovered.isEmpty();
}

} // namespace

std::optional<qsizetype> screenFor(const CGRect &frame, const QList<CGRect> &screens)
{
    std::optional<qsizetype> best;
    double bestArea = 0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const double overlap = area(frame.intersected(screens.at(i)));
        // The strict comparison keeps the first of equal overlaps and leaves `best` empty when
        // nothing overlaps.
        if (overlap > bestArea) {
            bestArea = overlap;
            best = i;
        }
    }
    if (best)
        return best;
    double bestDistance = 0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const double distance = squaredDistance(frame, screens.at(i));
        // The first screen is taken whatever its distance, so `best` stays empty only when the
        // list is empty.
        if (!best || distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

CGRect keptOnScreens(const CGRect &frame, const QList<CGRect> &screens)
{
    const std::optional<qsizetype> index = screenFor(frame, screens);
    if (!index || coveredBy(frame, screens))
        return frame;
    const CGRect &screen = screens.at(*index);
    // y points up: the top edge is maxY, and it wins over the bottom one, as the left edge wins
    // over the right.
    const double x = std::max(screen.minX(), std::min(frame.minX(), screen.maxX() - frame.width()));
    // The top limit is applied last, so it wins: on a screen from 0 to 100, a frame 150 high with
    // its bottom at -20 goes to 0, then to -50, which puts its top at 100.
    const double y = std::min(std::max(frame.minY(), screen.minY()), screen.maxY() - frame.height());
    return { x, y, frame.width(), frame.height() };
}

QList<double> encode(CGPoint point)
{
    return { point.x, point.y };
}

namespace {

std::optional<double> finiteNumber(const QVariant &value)
{
    double number = 0;
    // Types are listed one by one because QVariant would also convert others, such as a bool, to a
    // number.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        number = value.toDouble();
        break;
    case QMetaType::QString: {
        // An INI settings file has no number type: a stored list of doubles is read back
        // after a restart as a list of their texts.
        bool ok = false;
        number = value.toString().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        break;
    }
    default:
        return std::nullopt;
    }
    // Texts such as "nan" and "inf" parse successfully, so the parse result alone does not rule
    // them out.
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace

std::optional<CGPoint> decode(const QVariant &value)
{
    // Text and bytes are refused by type, before the question whether they could be converted to a
    // list arises.
    if (!value.isValid() || value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray
        || !value.canConvert<QVariantList>())
        return std::nullopt;
    const QVariantList list = value.toList();
    if (list.size() != 2)
        return std::nullopt;
    const auto x = finiteNumber(list[0]);
    const auto y = finiteNumber(list[1]);
    if (!x || !y)
        return std::nullopt;
    return CGPoint { *x, *y };
}

} // namespace tavolet::HUDPlacement
