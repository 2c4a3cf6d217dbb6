/*
 * Lends out Qt's own xcb connection and answers atom and root window lookups over it. Off the xcb
 * platform `get` returns null, and the other two then return their "none" values.
 */
#include "platform/X11Connection.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QHash>
#include <cstdlib>
#include <cstring>

namespace tavolet::X11Connection {

xcb_connection_t *get()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(const char *name)
{
    // Holds successful lookups only, so a failed one is tried again on the next call.
    static QHash<QByteArray, xcb_atom_t> known;
    const QByteArray key(name);
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    xcb_connection_t *c = get();
    if (!c)
        return XCB_ATOM_NONE;
    // The 0 asks the server to create the atom if it does not exist yet.
    auto cookie = xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    std::free(reply);
    known.insert(key, result);
    return result;
}

xcb_window_t root()
{
    xcb_connection_t *c = get();
    if (!c)
        return xcb_window_t(XCB_WINDOW_NONE);
    // Takes the first screen the server lists.
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

} // namespace tavolet::X11Connection
