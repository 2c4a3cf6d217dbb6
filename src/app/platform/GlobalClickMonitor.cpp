/*
 * Turns raw XInput2 button presses on the root window into the `pressed` signal. The constructor
 * installs a native event filter and then selects the events; the filter drops wheel turns and
 * presses over our own widgets, and queues the signal for the rest. `m_filter` stays null when
 * setup stops early, and the destructor then has nothing to undo.
 */
#include "platform/GlobalClickMonitor.h"

#include "platform/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCursor>
#include <QWidget>
#include <xcb/xinput.h>

namespace tavolet {

namespace {

/// Selects (or, with `on` false, deselects) raw button presses of every device on the root window.
void selectRawPresses(xcb_connection_t *c, bool on)
{
    // The request carries the mask words directly behind the header, so both sit in one struct; a
    // length of 1 means one 32-bit word. An empty mask ends the selection.
    struct
    {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection { { XCB_INPUT_DEVICE_ALL_MASTER, 1 },
        on ? uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS) : 0u };
    xcb_input_xi_select_events(c, X11Connection::root(), 1, &selection.head);
    // xcb only buffers requests; without the flush the selection could wait unsent.
    xcb_flush(c);
}

} // namespace

class GlobalClickMonitor::Filter final : public QAbstractNativeEventFilter
{
public:
    Filter(GlobalClickMonitor *owner, uint8_t opcode)
        : m_owner(owner)
        , m_opcode(opcode)
    { }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_ge_generic_event_t *>(message);
        // The top bit only marks events sent by a client, so it is masked off. Event numbers are
        // per extension, hence the opcode check.
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC || event->extension != m_opcode
            || event->event_type != XCB_INPUT_RAW_BUTTON_PRESS)
            return false;
        if (!isClick(reinterpret_cast<const xcb_input_raw_button_press_event_t *>(event)->detail))
            return true;
        // A press over one of our own windows is that window's business.
        if (!QApplication::widgetAt(QCursor::pos()))
            QMetaObject::invokeMethod(m_owner, &GlobalClickMonitor::pressed, Qt::QueuedConnection);
        return true;
    }

private:
    GlobalClickMonitor *m_owner;
    uint8_t m_opcode;
};

bool GlobalClickMonitor::isClick(uint32_t button)
{
    // X11 reports wheel turns as presses of buttons 4 and 5 (up, down) and 6 and 7 (left, right).
    constexpr uint32_t firstWheel = 4;
    constexpr uint32_t lastWheel = 7;
    // Buttons 1 and 8 count, 0 and 5 do not.
    return button >= 1 && (button < firstWheel || button > lastWheel);
}

GlobalClickMonitor::GlobalClickMonitor(QObject *parent)
    : QObject(parent)
{
    xcb_connection_t *c = X11Connection::get();
    if (!c)
        return;
    const xcb_query_extension_reply_t *xinput = xcb_get_extension_data(c, &xcb_input_id);
    if (!xinput || !xinput->present)
        return;
    m_filter = new Filter(this, xinput->major_opcode);
    QCoreApplication::instance()->installNativeEventFilter(m_filter);
    selectRawPresses(c, true);
}

GlobalClickMonitor::~GlobalClickMonitor()
{
    if (!m_filter)
        return;
    if (xcb_connection_t *c = X11Connection::get())
        selectRawPresses(c, false);
    QCoreApplication::instance()->removeNativeEventFilter(m_filter);
    delete m_filter;
}

} // namespace tavolet
