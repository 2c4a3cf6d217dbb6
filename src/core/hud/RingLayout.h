#pragma once

#include "geometry/CGPoint.h"
#include "geometry/CGRect.h"
#include "geometry/CGSize.h"

#include <QList>
#include <optional>

namespace tavolet {

/// Geometry of the floating ring and its pill, in panel coordinates (y up, origin bottom-left).
/// With the pill shown the panel is 88 × 42: the pill along the bottom, the ring centred on top.
namespace RingLayout {

inline constexpr double diameter = 20;
inline constexpr double lineWidth = 5;
inline constexpr double strokeRadius = 7;
inline constexpr double hitTolerance = 2;
inline constexpr double hitDiscAlpha = 0.02;
inline constexpr double pillGap = 4;
inline constexpr double pillHeight = 18;
inline constexpr double pillPadding = 8;
inline constexpr double pillMaxWidth = 88;
inline constexpr double gradientRotation = 0.4487989505128276; // π/7

CGRect ringFrame(bool pillShown);
CGSize panelSize(bool pillShown);

/// The pill for a text of the given width: the width rounded up to a whole even number plus
/// the padding, at most `pillMaxWidth`, centred in the panel.
CGRect pillFrame(double textWidth);

/// Whether a click at `point` (panel coordinates) lands on the ring or, when shown, the pill.
bool hits(CGPoint point, bool pillShown, double pillTextWidth);

/// The panel frame that keeps the ring's top-left corner at `ringTopLeft`.
CGRect panelFrame(CGPoint ringTopLeft, bool pillShown);
CGPoint ringTopLeft(const CGRect &panelFrame, bool pillShown);

/// Both coordinates rounded to whole points, halves away from zero.
CGPoint aligned(CGPoint point);

/// Side of the smallest axis-aligned square covering a square of `side` rotated by `rotation`,
/// rounded up to a whole point.
double gradientCoverSide(double side, double rotation);

/// Where the ring goes at start-up: the saved ring top-left when a usable strip of its large
/// panel still lies on some screen, otherwise the top-right corner of the main visible frame.
CGPoint restoredRingTopLeft(
    std::optional<CGPoint> saved, const QList<CGRect> &screens, const CGRect &mainVisibleFrame);

} // namespace RingLayout

} // namespace tavolet
