#pragma once

#include "geometry/CGPoint.h"
#include "geometry/CGRect.h"
#include "geometry/CGSize.h"

#include <QList>
#include <QVariant>
#include <optional>

namespace tavolet {

/// Where a floating panel starts: the saved place while it is still reachable, otherwise the
/// top-right corner of the main screen. Frames are visible frames (without panels and docks).
namespace HUDPlacement {

inline constexpr double margin = 12;
inline constexpr double grabStripHeight = 24;
inline constexpr double minimumVisibleWidth = 40;

/// Top-left corner that puts a panel of `width` `margin` points inside the top-right corner.
CGPoint defaultTopLeft(const CGRect &visibleFrame, double width);

/// The saved top-left when the panel's top strip overlaps some screen enough to be grabbed,
/// otherwise the default on the main visible frame.
CGPoint restoredTopLeft(
    std::optional<CGPoint> saved, CGSize size, const QList<CGRect> &screens, const CGRect &mainVisibleFrame);

/// The index of the screen a panel at `frame` belongs to: the one it overlaps most (the first
/// of equals), or, when it overlaps none, the nearest one. Nothing without screens.
std::optional<qsizetype> screenFor(const CGRect &frame, const QList<CGRect> &screens);

/// Where a dragged panel at `frame` may go: unchanged while every part of it lies on some
/// screen (it may straddle two), otherwise moved by the least amount into the screen it belongs
/// to (`screenFor`); a panel larger than that screen keeps its top-left corner on it.
CGRect keptOnScreens(const CGRect &frame, const QList<CGRect> &screens);

/// Stored form of a position: [x, y].
QList<double> encode(CGPoint point);

/// The position of a stored value; nothing unless it is a list of exactly two finite numbers
/// (numbers as texts count too: that is how an INI settings file returns them).
std::optional<CGPoint> decode(const QVariant &value);

} // namespace HUDPlacement

} // namespace tavolet
