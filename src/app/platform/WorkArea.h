#pragma once

#include <QList>
#include <QRect>

class QScreen;

namespace tavolet {

/// The part of a screen that panels and bars leave to windows.
namespace WorkArea {

/// Qt's available geometry, unless that is the whole screen: Qt reads no work area when there is
/// more than one monitor, and sway publishes none to X11 programs. Then the window manager's
/// per-monitor areas, or sway's workspace areas, say where its bars are.
QRect of(const QScreen *screen);

/// The area of a screen among `areas`: the one inside its `geometry`, else the largest part of a
/// desktop-wide one on it, else the whole `geometry`.
QRect within(const QRect &geometry, const QList<QRect> &areas);

} // namespace WorkArea

} // namespace tavolet
