/*
 * Listens to raw X11 events to notice when a window outside this process becomes active. The
 * constructor creates a Filter only when there is a connection and the atom exists; the filter
 * subscribes to property changes on the root window, reads the active window on a matching event
 * and queues otherActivated on the observer. The observer owns the filter and uninstalls it before
 * deleting it.
 */
#include "platform/ActivationObserver.h"

#include "platform/X11Connection.h"
#include "platform/X11Window.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>
#include <cstdlib>

namespace tavolet {

class ActivationObserver::Filter final : public QAbstractNativeEventFilter
{
public:
    // Needs a live connection, which the observer's constructor checks first.
    explicit Filter(ActivationObserver *owner)
        : m_owner(owner)
        , m_active(X11Connection::atom("_NET_ACTIVE_WINDOW"))
        , m_root(X11Connection::root())
    {
        xcb_connection_t *c = X11Connection::get();
        // Add to, never replace, the events Qt itself asked for on the root window.
        xcb_get_window_attributes_reply_t *attributes
            = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, m_root), nullptr);
        const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
        std::free(attributes);
        xcb_change_window_attributes(c, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks events sent by a client with SendEvent; masking it out lets both kinds
        // match.
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (property->window != m_root || property->atom != m_active)
            return false;
        const std::optional<uint32_t> now = X11Window::activeWindow();
        // Without a value nothing is emitted. The signal is queued, so receivers run from the
        // event loop and not inside Qt's native event dispatch.
        if (now && !ActivationObserver::isOurs(*now))
            QMetaObject::invokeMethod(m_owner, &ActivationObserver::otherActivated, Qt::QueuedConnection);
        return false; // Qt watches the same property
    }

private:
    ActivationObserver *m_owner;
    xcb_atom_t m_active;
    xcb_window_t m_root;
};

ActivationObserver::ActivationObserver(QObject *parent)
    : QObject(parent)
{
    if (!X11Connection::get() || X11Connection::atom("_NET_ACTIVE_WINDOW") == XCB_ATOM_NONE)
        return;
    m_filter = new Filter(this);
    QCoreApplication::instance()->installNativeEventFilter(m_filter);
}

ActivationObserver::~ActivationObserver()
{
    if (m_filter) {
        QCoreApplication::instance()->removeNativeEventFilter(m_filter);
        delete m_filter;
    }
}

bool ActivationObserver::isOurs(quintptr window)
{
    // QWidget::find knows only widgets of this process that have a native window; for other IDs it
    // returns null.
    const QWidget *widget = QWidget::find(WId(window));
    return widget != nullptr;
}

} // namespace tavolet
