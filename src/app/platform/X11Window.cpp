/*
 * Reads window-manager state from properties on the root window and asks for changes with client
 * messages sent to that same root, over the X connection Qt already uses. Calls that address a
 * widget's X window by its id return quietly until Qt has created the native window handle. Before
 * a window is mapped its state is written as a property on it; afterwards changes go through
 * sendToRoot(). So skipTaskbarWhileMapping() belongs before the window is shown and
 * endQuietMapping() after it. Nothing is remembered here between calls.
 */
#include "platform/X11Window.h"

#include "platform/X11Connection.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <vector>
#include <xcb/shape.h>

namespace tavolet::X11Window {

namespace {

// Window managers listen for such requests on the root, so the message goes there with both
// substructure masks, while `window` names the window it concerns. Nothing is flushed here: the
// message can sit in xcb's buffer until the caller runs xcb_flush().
void sendToRoot(xcb_connection_t *c, xcb_window_t window, xcb_atom_t type, uint32_t d0, uint32_t d1,
    uint32_t d2, uint32_t d3)
{
    // The braces zero the whole event, so data32[4], which is not set below, goes out as 0.
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    event.data.data32[0] = d0;
    event.data.data32[1] = d1;
    event.data.data32[2] = d2;
    event.data.data32[3] = d3;
    xcb_send_event(c, 0, X11Connection::root(),
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&event));
}

} // namespace

bool isXwayland()
{
    if (!X11Connection::get())
        return false;
    const QList<QScreen *> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
        [](const QScreen *screen) { return screen->name().startsWith(QLatin1String("XWAYLAND")); });
}

namespace {
// Waits for the server's answer and copies it out. An unknown atom, a failed request, a missing
// property and one of another type all give an empty list, so callers need to test for nothing
// else.
std::vector<uint32_t> rootCardinals(xcb_connection_t *c, xcb_atom_t property)
{
    std::vector<uint32_t> values;
    if (property == XCB_ATOM_NONE)
        return values;
    // The length limit counts 32-bit units: at most 1024 values, or 256 rectangles of four.
    auto cookie = xcb_get_property(c, 0, X11Connection::root(), property, XCB_ATOM_CARDINAL, 0, 1024);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        // The value length is in bytes: 32 bytes are 8 values, or two rectangles. The copy has to
        // be made before the reply that owns the data is freed.
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}
} // namespace

// Prefers the per-monitor list of the current desktop and falls back to the desktop-wide property.
// The result is empty when neither gives a complete rectangle.
QList<QRect> workAreas()
{
    xcb_connection_t *c = X11Connection::get();
    if (!c)
        return {};
    const std::vector<uint32_t> current = rootCardinals(c, X11Connection::atom("_NET_CURRENT_DESKTOP"));
    // A window manager that does not publish the current desktop is treated as having just desktop
    // 0.
    const uint32_t desktop = current.empty() ? 0 : current.front();
    std::vector<uint32_t> values = rootCardinals(
        c, X11Connection::atom(qPrintable(QStringLiteral("_GTK_WORKAREAS_D%1").arg(desktop))));
    if (values.empty()) {
        values = rootCardinals(c, X11Connection::atom("_NET_WORKAREA"));
        // One rectangle per desktop: the current one's.
        if (values.size() >= 4 * (desktop + 1))
            values = std::vector<uint32_t>(values.begin() + 4 * desktop, values.begin() + 4 * (desktop + 1));
        else
            values.clear();
    }
    QList<QRect> areas;
    // Testing i + 3 keeps an incomplete last group out and, unlike size() - 3, cannot wrap around
    // when the list is empty.
    for (size_t i = 0; i + 3 < values.size(); i += 4)
        areas.append(QRect(int(values[i]), int(values[i + 1]), int(values[i + 2]), int(values[i + 3])));
    return areas;
}

bool hasCompositor()
{
    xcb_connection_t *c = X11Connection::get();
    if (!c)
        return true; // nothing to work around off X11
    // The Wayland compositor draws Xwayland's windows with their alpha, whoever owns the selection.
    if (isXwayland())
        return true;
    const xcb_atom_t selection = X11Connection::atom("_NET_WM_CM_S0");
    if (selection == XCB_ATOM_NONE)
        return false;
    auto cookie = xcb_get_selection_owner(c, selection);
    xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(c, cookie, nullptr);
    // A failed query counts as no owner, so the caller falls back to clipping the window.
    const bool owned = reply && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

void roundedShapeIfNoCompositor(QWidget *window, double radius)
{
    if (!X11Connection::get() || hasCompositor())
        return;
    QPainterPath path;
    // The mask is cut for the size the window has now, so it has to be set again after a resize.
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(window->size())), radius, radius);
    window->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void setOpacity(QWidget *window, double opacity)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        window->setWindowOpacity(opacity);
}

void showOnAllDesktops(QWidget *window)
{
    xcb_connection_t *c = X11Connection::get();
    if (!c || !window->windowHandle())
        return;
    // The window handle's id: the widget's own goes stale once a change of flags has made a new window.
    const auto id = xcb_window_t(window->windowHandle()->winId());
    const xcb_atom_t desktop = X11Connection::atom("_NET_WM_DESKTOP");
    const xcb_atom_t state = X11Connection::atom("_NET_WM_STATE");
    const xcb_atom_t sticky = X11Connection::atom("_NET_WM_STATE_STICKY");
    if (desktop == XCB_ATOM_NONE || state == XCB_ATOM_NONE || sticky == XCB_ATOM_NONE)
        return;
    constexpr uint32_t allDesktops = 0xFFFFFFFF;
    // The property covers a window manager that reads it at map time; the messages one that
    // only honours requests for mapped windows.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    constexpr uint32_t add = 1;
    constexpr uint32_t normalApplication = 1;
    // The two messages order their fields differently: the desktop request carries the new value
    // and then the kind of sender, the state request the action, up to two states and then the
    // sender. The 0 after `sticky` is the unused second state.
    sendToRoot(c, id, desktop, allDesktops, normalApplication, 0, 0);
    sendToRoot(c, id, state, add, sticky, 0, normalApplication);
    xcb_flush(c);
}

void skipTaskbarWhileMapping(QWidget *window)
{
    xcb_connection_t *c = X11Connection::get();
    if (!c || !window->windowHandle())
        return;
    const xcb_atom_t state = X11Connection::atom("_NET_WM_STATE");
    // Both atoms are looked up before anything is written, so the window never gets one hint
    // without the other.
    const xcb_atom_t skip[] = { X11Connection::atom("_NET_WM_STATE_SKIP_TASKBAR"),
        X11Connection::atom("_NET_WM_STATE_SKIP_PAGER") };
    if (state == XCB_ATOM_NONE || skip[0] == XCB_ATOM_NONE || skip[1] == XCB_ATOM_NONE)
        return;
    // Qt adds its own states to these when it maps the window.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, xcb_window_t(window->windowHandle()->winId()), state,
        XCB_ATOM_ATOM, 32, 2, skip);
    xcb_flush(c);
}

void endQuietMapping(QWidget *window)
{
    xcb_connection_t *c = X11Connection::get();
    if (!c || !window->windowHandle())
        return;
    const auto id = xcb_window_t(window->windowHandle()->winId());
    const xcb_atom_t state = X11Connection::atom("_NET_WM_STATE");
    if (state == XCB_ATOM_NONE)
        return;
    constexpr uint32_t remove = 0;
    constexpr uint32_t normalApplication = 1;
    // One state message has room for two states, so the attention hint needs a message of its own.
    sendToRoot(c, id, state, remove, X11Connection::atom("_NET_WM_STATE_SKIP_TASKBAR"),
        X11Connection::atom("_NET_WM_STATE_SKIP_PAGER"), normalApplication);
    sendToRoot(
        c, id, state, remove, X11Connection::atom("_NET_WM_STATE_DEMANDS_ATTENTION"), 0, normalApplication);
    xcb_flush(c);
}

void setInputShape(QWidget *window, const QRegion &region)
{
    xcb_connection_t *c = X11Connection::get();
    if (!c || !window->windowHandle())
        return;
    // Without the shape extension the window keeps taking input over its whole area.
    const xcb_query_extension_reply_t *shape = xcb_get_extension_data(c, &xcb_shape_id);
    if (!shape || !shape->present)
        return;
    // X counts in device pixels.
    const double scale = window->devicePixelRatioF();
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect &r : region) {
        // QRect's right and bottom are inclusive, hence the + 1 before scaling and the - 1 after.
        // Edges round outwards so that no partly covered device pixel is lost: at scale 1.5 a span
        // from 1 to 3 covers 1.5 to 6.0 and becomes pixels 1 to 5.
        const QRect device(QPoint(qFloor(r.left() * scale), qFloor(r.top() * scale)),
            QPoint(qCeil((r.right() + 1) * scale) - 1, qCeil((r.bottom() + 1) * scale) - 1));
        rectangles.push_back({ int16_t(device.x()), int16_t(device.y()), uint16_t(device.width()),
            uint16_t(device.height()) });
    }
    // Setting replaces the earlier input shape. An empty region sends no rectangles, which leaves
    // the window with no input area at all, so pointer input passes through it.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
        xcb_window_t(window->windowHandle()->winId()), 0, 0, uint32_t(rectangles.size()), rectangles.data());
    xcb_flush(c);
}

bool leftButtonPressed()
{
    xcb_connection_t *c = X11Connection::get();
    if (!c)
        return QGuiApplication::mouseButtons() & Qt::LeftButton;
    // Asks the server and waits for the answer, because Qt's own button state follows the events
    // this application receives and misses a press made over another one's window.
    xcb_query_pointer_reply_t *reply
        = xcb_query_pointer_reply(c, xcb_query_pointer(c, X11Connection::root()), nullptr);
    const bool pressed = reply && (reply->mask & XCB_KEY_BUT_MASK_BUTTON_1);
    std::free(reply);
    return pressed;
}

std::optional<uint32_t> activeWindow()
{
    xcb_connection_t *c = X11Connection::get();
    const xcb_atom_t active = X11Connection::atom("_NET_ACTIVE_WINDOW");
    if (!c || active == XCB_ATOM_NONE)
        return std::nullopt;
    auto cookie = xcb_get_property(c, 0, X11Connection::root(), active, XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
    std::optional<uint32_t> window;
    // The length check guards the read below against a property that exists but is empty. An id of
    // 0 means that no window is active and is reported as unknown.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
        const uint32_t id = *static_cast<const uint32_t *>(xcb_get_property_value(reply));
        if (id != XCB_WINDOW_NONE)
            window = id;
    }
    std::free(reply);
    return window;
}

void activate(uint32_t window)
{
    xcb_connection_t *c = X11Connection::get();
    const xcb_atom_t active = X11Connection::atom("_NET_ACTIVE_WINDOW");
    if (!c || active == XCB_ATOM_NONE)
        return;
    constexpr uint32_t normalApplication = 1;
    // Takes a bare X id, such as one activeWindow() returned earlier, so no widget or window
    // handle is needed.
    sendToRoot(c, window, active, normalApplication, XCB_CURRENT_TIME, 0, 0);
    xcb_flush(c);
}

} // namespace tavolet::X11Window
