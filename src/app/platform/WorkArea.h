#pragma once

#include <QList>
#include <QRect>

class QScreen;

namespace tavolet {

/// The part of a screen that panels and bars leave to windows.
namespace WorkArea {

/// Qt's available geometry, except under sway: it publishes no work area to X11 programs, so
/// there Qt's answer is the whole screen, bar included. sway's own workspace areas say better.
QRect of(const QScreen *screen);

/// The area of `screen` among the visible workspaces' `areas` (the one inside its geometry),
/// or its whole `geometry` when none is.
QRect within(const QRect &geometry, const QList<QRect> &areas);

} // namespace WorkArea

} // namespace tavolet
