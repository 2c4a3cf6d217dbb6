#pragma once

#include <QList>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <optional>

class QWidget;

namespace tavolet {

/// The few window-manager details Qt has no API for. Every function is a no-op away from X11.
namespace X11Window {

/// True when the X server is Xwayland, a Wayland compositor's X server: its RandR outputs are
/// named XWAYLAND<n>. There the compositor, not an X window manager, decides where managed windows
/// go (sway centres every floating one) and whether they take the focus.
bool isXwayland();

/// The work areas the window manager publishes on the root window: one per monitor
/// (`_GTK_WORKAREAS_D<desktop>`, GNOME) when it does, else the desktop-wide `_NET_WORKAREA`.
/// Qt reads neither when there is more than one monitor.
QList<QRect> workAreas();

/// True when a compositing manager owns the _NET_WM_CM_S<n> selection, so translucency works.
bool hasCompositor();

/// Without a compositor translucent corners would show black: clip the window to its rounded shape.
void roundedShapeIfNoCompositor(QWidget *window, double radius);

/// Sets the window's opacity, 0 to 1. Only X11 has window opacity: Qt's Wayland platform warns on
/// every call, so elsewhere nothing is done and a fade shows the window at once.
void setOpacity(QWidget *window, double opacity);

/// Puts a shown window on every virtual desktop (sticky), as a floating panel should be.
void showOnAllDesktops(QWidget *window);

/// For a window about to be mapped without the focus: keeps it out of the taskbar while the window
/// manager maps it. Desktops announce a window that opens behind the focused one ("… is ready" on
/// GNOME, with a demands-attention hint) unless it has no taskbar entry. The window must have been
/// created and not be mapped yet.
void skipTaskbarWhileMapping(QWidget *window);

/// Once such a window is mapped: gives it its taskbar entry back and withdraws any request for
/// attention the window manager made for it.
void endQuietMapping(QWidget *window);

/// Limits where the window takes mouse input to `region` (widget coordinates); clicks elsewhere
/// reach the window below. The window must have been created (shown once).
void setInputShape(QWidget *window, const QRegion &region);

/// Whether the left mouse button is held down right now, wherever the pointer is.
bool leftButtonPressed();

/// The window the window manager calls active (`_NET_ACTIVE_WINDOW`), if known.
std::optional<uint32_t> activeWindow();

/// Asks the window manager to activate `window` (a window of another application, or one of ours
/// the user asked for) as of now.
void activate(uint32_t window);

} // namespace X11Window

} // namespace tavolet
