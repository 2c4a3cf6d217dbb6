/*
 * Grabs Escape on the X11 root window and runs an action for each key press that arrives.
 * registerKey looks up the keycode, installs a native event filter and takes the grabs; the filter
 * picks out the matching events and queues trigger on the event loop. Both sides share m_grabbed:
 * while it is false the filter lets everything through. The filter stays installed after
 * unregisterKey and is reused by the next registerKey.
 */
#include "platform/EscapeHotKey.h"

#include "platform/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace tavolet {

namespace {

constexpr xcb_keysym_t escapeKeysym = 0xff1b;
// The grab is per modifier state: Caps Lock and Num Lock must not defeat it.
constexpr std::array<uint16_t, 4> lockVariants { 0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
    XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 };

/// The keycode that types Escape; 0 with the X error code in `error` when the map cannot be read.
xcb_keycode_t escapeKeycode(xcb_connection_t *c, int *error)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    const uint8_t count = setup->max_keycode - setup->min_keycode + 1;
    xcb_generic_error_t *failure = nullptr;
    xcb_get_keyboard_mapping_reply_t *map
        = xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), &failure);
    if (!map) {
        *error = failure ? failure->error_code : -1;
        std::free(failure);
        return 0;
    }
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
    const int perCode = map->keysyms_per_keycode;
    xcb_keycode_t found = 0;
    // The table is flat, with perCode keysyms for each keycode in turn: with min_keycode 8 and
    // perCode 7, entries 0 to 6 belong to keycode 8 and entry 7 to keycode 9. The first match ends
    // the search.
    for (int i = 0; i < count * perCode && !found; ++i)
        if (syms[i] == escapeKeysym)
            found = xcb_keycode_t(setup->min_keycode + i / perCode);
    std::free(map);
    if (!found)
        *error = -1;
    return found;
}

} // namespace

class EscapeHotKey::Handler final : public QAbstractNativeEventFilter
{
public:
    Handler(EscapeHotKey *owner, xcb_keycode_t keycode)
        : m_owner(owner)
        , m_keycode(keycode)
    { }

    xcb_keycode_t keycode() const { return m_keycode; }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t" || !m_owner->m_grabbed)
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit only tells that the event was sent by a client; the low seven bits hold its
        // type.
        const uint8_t kind = event->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        // Key press and key release events share one layout in xcb, so this cast serves both.
        const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
        // Events from the grab are reported on the root window; an Escape delivered to another
        // window is left to Qt.
        if (key->detail != m_keycode || key->event != X11Connection::root())
            return false;
        if (kind == XCB_KEY_PRESS) {
            // Off the event filter, so the action may close windows and drop the grab safely.
            QPointer<EscapeHotKey> owner(m_owner);
            QMetaObject::invokeMethod(
                m_owner,
                [owner] {
                    if (owner)
                        owner->trigger();
                },
                Qt::QueuedConnection);
        }
        // The release is consumed as well, although it runs nothing, so Qt does not see half a
        // keystroke.
        return true;
    }

private:
    EscapeHotKey *m_owner;
    xcb_keycode_t m_keycode;
};

EscapeHotKey::EscapeHotKey(std::function<void()> action, QObject *parent)
    : QObject(parent)
    , m_action(std::move(action))
{ }

EscapeHotKey::~EscapeHotKey()
{
    // The order matters: releasing the grabs needs the handler's keycode, and Qt holds a plain
    // pointer to the filter until it is removed.
    unregisterKey();
    if (m_handler) {
        QCoreApplication::instance()->removeNativeEventFilter(m_handler);
        delete m_handler;
    }
}

void EscapeHotKey::trigger()
{
    if (m_action)
        m_action();
}

void EscapeHotKey::registerKey()
{
    if (m_grabbed)
        return;
    xcb_connection_t *c = X11Connection::get();
    if (!c)
        return;
    if (!m_handler) {
        int error = 0;
        const xcb_keycode_t keycode = escapeKeycode(c, &error);
        if (!keycode) {
            std::fprintf(stderr, "Tavolet: Esc handler not installed (%d)\n", error);
            return;
        }
        m_handler = new Handler(this, keycode);
        QCoreApplication::instance()->installNativeEventFilter(m_handler);
    }
    int error = 0;
    for (uint16_t modifiers : lockVariants) {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(c, 1, X11Connection::root(), modifiers,
            m_handler->keycode(), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t *failure = xcb_request_check(c, cookie)) {
            // The first error is the one logged; the loop still tries the remaining variants.
            error = error ? error : failure->error_code;
            std::free(failure);
        }
    }
    if (error) {
        std::fprintf(stderr, "Tavolet: Esc hot key not registered (%d)\n", error);
        // The grab is all or nothing: variants that did succeed are released again, and ungrabbing
        // one that is not held has no effect. With m_grabbed still false, the next registerKey
        // starts over.
        for (uint16_t modifiers : lockVariants)
            xcb_ungrab_key(c, m_handler->keycode(), X11Connection::root(), modifiers);
        xcb_flush(c);
        return;
    }
    m_grabbed = true;
}

void EscapeHotKey::unregisterKey()
{
    if (!m_grabbed)
        return;
    // Cleared before the connection is checked, so the filter stops consuming events and the key
    // counts as unregistered even when there is nothing left to ungrab.
    m_grabbed = false;
    xcb_connection_t *c = X11Connection::get();
    if (!c || !m_handler)
        return;
    for (uint16_t modifiers : lockVariants)
        xcb_ungrab_key(c, m_handler->keycode(), X11Connection::root(), modifiers);
    // The ungrab requests are only buffered until this flush; without it the key could stay
    // captured from other applications.
    xcb_flush(c);
}

} // namespace tavolet
