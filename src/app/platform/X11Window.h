#pragma once

class QWidget;

namespace tavolet {

/// The few window-manager details Qt has no API for. Every function is a no-op away from X11.
namespace X11Window {

/// True when a compositing manager owns the _NET_WM_CM_S<n> selection, so translucency works.
bool hasCompositor();

/// Without a compositor translucent corners would show black: clip the window to its rounded shape.
void roundedShapeIfNoCompositor(QWidget *window, double radius);

/// Puts a shown window on every virtual desktop (sticky), as a floating panel should be.
void showOnAllDesktops(QWidget *window);

} // namespace X11Window

} // namespace tavolet
