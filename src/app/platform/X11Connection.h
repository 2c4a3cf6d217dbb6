#pragma once

#include <xcb/xcb.h>

namespace tavolet::X11Connection {

/// Qt's own connection to the X server; null when the application does not run on X11.
xcb_connection_t *get();
/// The atom of `name` (interned on first use and remembered); XCB_ATOM_NONE when it fails.
xcb_atom_t atom(const char *name);
/// The root window of the default screen.
xcb_window_t root();

} // namespace tavolet::X11Connection
