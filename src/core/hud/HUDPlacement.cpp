#include "hud/HUDPlacement.h"

#include <algorithm>
#include <cmath>

namespace tavolet::HUDPlacement {

CGPoint defaultTopLeft(const CGRect &visibleFrame, double width)
{
    return { visibleFrame.maxX() - margin - width, visibleFrame.maxY() - margin };
}

CGPoint restoredTopLeft(
    std::optional<CGPoint> saved, CGSize size, const QList<CGRect> &screens, const CGRect &mainVisibleFrame)
{
    const CGPoint fallback = defaultTopLeft(mainVisibleFrame, size.width);
    if (!saved)
        return fallback;
    const CGRect strip { saved->x, saved->y - grabStripHeight, size.width, grabStripHeight };
    const double neededWidth = std::min(minimumVisibleWidth, size.width / 2);
    // Half a point of slack so a strip that lost only a rounding error still counts.
    const double neededHeight = grabStripHeight - 0.5;
    for (const CGRect &screen : screens) {
        const CGRect overlap = strip.intersected(screen);
        if (!overlap.isEmpty() && overlap.width() >= neededWidth && overlap.height() >= neededHeight)
            return *saved;
    }
    return fallback;
}

QList<double> encode(CGPoint point)
{
    return { point.x, point.y };
}

namespace {

std::optional<double> finiteNumber(const QVariant &value)
{
    double number = 0;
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
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace

std::optional<CGPoint> decode(const QVariant &value)
{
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
