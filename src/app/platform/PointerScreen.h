#pragma once

class QScreen;

namespace tavolet {

/// The screen the user is at, for a window that opens at their request.
namespace PointerScreen {

/// On X11, the screen under the pointer. Under Xwayland the X server knows the pointer only
/// while it is over an X11 window, and keeps its last position over one after that: there the
/// pointer counts only while it is over one of our windows (a click on the ring or popover), or
/// where the user last pressed on one of them in the last `recentClickMs` (the popover a click
/// came from may have closed before the window it asked for opens); otherwise sway's focused
/// output, else the primary screen (where GNOME's panel is).
QScreen *current();

/// Starts remembering where the user presses on our windows; once, after the application exists.
void rememberClicks();

inline constexpr int recentClickMs = 30000;

} // namespace PointerScreen

} // namespace tavolet
