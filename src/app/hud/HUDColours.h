#pragma once

#include <QColor>

namespace tavolet {

/// The colours of the ring, its pill and the popover (dark appearance: the panels always are).
namespace HUDColours {

inline const QColor ringTrack = QColor::fromRgbF(0.55f, 0.55f, 0.55f, 0.55f);
inline const QColor ringIdle = QColor::fromRgbF(0.55f, 0.55f, 0.55f, 0.9f);
inline const QColor gradientPink(0xff, 0x37, 0x5f);
inline const QColor gradientPurple(0xbf, 0x5a, 0xf2);
inline const QColor gradientBlue(0x0a, 0x84, 0xff);
inline const QColor breakStroke(0xff, 0x9f, 0x0a);
inline const QColor overtimeStroke(0xff, 0x45, 0x3a);

/// What the blurred material behind the pill and the popover becomes without blur.
inline const QColor material(0x1e, 0x1e, 0x20, 0xe0);
inline const QColor pillWorking = QColor::fromRgbF(0.12f, 0.12f, 0.12f, 0.8f);
inline const QColor pillOvertime = QColor::fromRgbF(0.68f, 0.10f, 0.10f, 0.92f);
inline const QColor pillOnBreak = QColor::fromRgbF(0.58f, 0.33f, 0.0f, 0.92f);
inline const QColor pillSignedOut = QColor::fromRgbF(0.32f, 0.32f, 0.32f, 0.92f);
inline const QColor pillBorder = QColor::fromRgbF(1, 1, 1, 0.25f);

inline const QColor headline(0xff, 0xff, 0xff, 0xd9);
inline const QColor secondary(0xeb, 0xeb, 0xf5, 0x99);
/// The popover's 12-pixel detail lines: brighter than `secondary`, so that even their thin strokes,
/// as drawn, keep 4.5 : 1 when a white window shows through the popover.
inline const QColor detail(0xeb, 0xeb, 0xf5, 0xc0);
inline const QColor error(0xff, 0x45, 0x3a);
inline const QColor accent(0x0a, 0x84, 0xff);
inline const QColor buttonPlain = QColor::fromRgbF(1, 1, 1, 0.14f);
inline const QColor buttonPressed = QColor::fromRgbF(1, 1, 1, 0.28f);
inline const QColor buttonTitle = QColor::fromRgbF(1, 1, 1, 0.92f);

} // namespace HUDColours

} // namespace tavolet
