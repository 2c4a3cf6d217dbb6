// The today window under a real window manager: openbox on a private display, or the GNOME Shell
// session the test runs in (tests/support/gnome-shell-session, which sets GNOME_SESSION_WORK). A
// minimised window comes back when the user opens it again; an automatic opening takes neither the
// focus nor the user's attention, and under GNOME announces nothing.
#include "../support/FakeTool.h"
#include "../support/MemoryDefaults.h"
#include "focus/AutofillPolicy.h"
#include "menu/TimesUpState.h"
#include "platform/FocusPanel.h"
#include "today/TodayViewModel.h"
#include "today/TodayWindowController.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <xcb/xcb.h>

using namespace tavolet;
using namespace std::chrono_literals;

namespace {

bool underGnome()
{
    return qEnvironmentVariableIsSet("GNOME_SESSION_WORK");
}

/// Another X client: reads what the window manager says about windows, and owns a window of its
/// own that the user is working in.
class X11Probe final
{
public:
    X11Probe()
        : m_c(xcb_connect(nullptr, nullptr))
        , m_root(xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root)
    { }
    ~X11Probe() { xcb_disconnect(m_c); }
    X11Probe(const X11Probe &) = delete;
    X11Probe &operator=(const X11Probe &) = delete;

    bool isValid() const { return !xcb_connection_has_error(m_c); }

    xcb_atom_t atom(const char *name) const
    {
        xcb_intern_atom_reply_t *reply
            = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return atom;
    }

    /// The 32-bit items of a property; empty when it is not set.
    QList<uint32_t> property(xcb_window_t window, const char *name) const
    {
        QList<uint32_t> items;
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
        if (reply && reply->format == 32) {
            const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply));
            items = QList<uint32_t>(values, values + reply->value_len);
        }
        free(reply);
        return items;
    }

    bool hasWindowManager() const { return !property(m_root, "_NET_SUPPORTING_WM_CHECK").isEmpty(); }

    /// ICCCM state: 1 normal, 3 iconic, 0 when the window manager has not set one.
    uint32_t wmState(xcb_window_t window) const { return property(window, "WM_STATE").value(0, 0); }

    bool viewable(xcb_window_t window) const
    {
        xcb_get_window_attributes_reply_t *reply
            = xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr);
        const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        free(reply);
        return viewable;
    }

    bool hasState(xcb_window_t window, const char *state) const
    {
        return property(window, "_NET_WM_STATE").contains(atom(state));
    }
    bool demandsAttention(xcb_window_t window) const
    {
        return hasState(window, "_NET_WM_STATE_DEMANDS_ATTENTION");
    }

    uint32_t activeWindow() const { return property(m_root, "_NET_ACTIVE_WINDOW").value(0, 0); }

    /// Managed windows from bottom to top.
    QList<uint32_t> stacking() const { return property(m_root, "_NET_CLIENT_LIST_STACKING"); }

    /// What a taskbar or a window's minimise button does.
    void iconify(xcb_window_t window) { sendToRoot(window, atom("WM_CHANGE_STATE"), 3); }

    /// Maps a window of this client over `where` and gives it the focus, as the user's work.
    xcb_window_t openWorkWindow(QRect where)
    {
        m_work = xcb_generate_id(m_c);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        const uint32_t values[] = { screen->white_pixel };
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_work, m_root, int16_t(where.x()), int16_t(where.y()),
            uint16_t(where.width()), uint16_t(where.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
            screen->root_visual, XCB_CW_BACK_PIXEL, values);
        const char title[] = "work";
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_work, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
            sizeof title - 1, title);
        xcb_map_window(m_c, m_work);
        xcb_flush(m_c);
        return m_work;
    }

    /// Asks the window manager to focus `window`, as a pager would.
    void activate(xcb_window_t window) { sendToRoot(window, atom("_NET_ACTIVE_WINDOW"), 2); }

    /// Waits until the window manager has handled every request sent to it before this call by
    /// the application: it answers a frame-extents request of a fresh window only after them.
    bool windowManagerCaughtUp()
    {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        free(xcb_get_input_focus_reply(x11->connection(), xcb_get_input_focus(x11->connection()), nullptr));
        const xcb_window_t marker = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, marker, m_root, 0, 0, 10, 10, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        sendToRoot(marker, atom("_NET_REQUEST_FRAME_EXTENTS"), 0);
        const bool answered
            = QTest::qWaitFor([&] { return !property(marker, "_NET_FRAME_EXTENTS").isEmpty(); }, 20000);
        xcb_destroy_window(m_c, marker);
        xcb_flush(m_c);
        return answered;
    }

private:
    void sendToRoot(xcb_window_t window, xcb_atom_t type, uint32_t first)
    {
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = type;
        event.data.data32[0] = first;
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_c, 0, m_root,
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char *>(&event));
        xcb_flush(m_c);
    }

    xcb_connection_t *m_c;
    xcb_window_t m_root;
    xcb_window_t m_work = 0;
};

/// GNOME Shell's own state, through the test session's Eval (tests/support/gnome-shell-session).
QString shellEval(const QString &script)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        u"org.gnome.Shell"_qs, u"/org/gnome/Shell"_qs, u"org.gnome.Shell"_qs, u"Eval"_qs);
    call << script;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 20000);
    if (reply.arguments().size() != 2 || !reply.arguments().at(0).toBool())
        return u"(Eval failed: "_qs + reply.errorMessage() + u")"_qs;
    return reply.arguments().at(1).toString();
}

TimesUpState timesUp()
{
    FocusStatus::Session session;
    session.id = u"s1"_qs;
    session.plannedMinutes = 60;
    session.items = { FocusStatus::Item { u"whirlwind"_qs, u"42"_qs, u"w-1"_qs, u"회의록 정리"_qs, false } };
    return TimesUpState(session, std::nullopt);
}

} // namespace

class TestTodayWindowManaged : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeTool> m_tool;
    std::unique_ptr<TodayWindowController> m_controller;
    std::unique_ptr<X11Probe> m_x;

    FocusPanel *panel() const { return m_controller->panel(); }
    xcb_window_t window() const
    { // The window handle's id: the widget's goes stale when a level change makes a new window.
        return panel() && panel()->windowHandle() ? xcb_window_t(panel()->windowHandle()->winId())
                                                  : xcb_window_t(XCB_WINDOW_NONE);
    }
    bool shown() const { return panel() && m_x->viewable(window()) && m_x->wmState(window()) == 1; }

private Q_SLOTS:
    void init()
    {
        m_x = std::make_unique<X11Probe>();
        QVERIFY(m_x->isValid());
        QVERIFY(m_x->hasWindowManager());
        m_tool = std::make_unique<FakeTool>();
        QVERIFY(m_tool->isValid());
        m_tool->answer(
            u"focus_status"_qs, R"({"enabled":true,"serverNow":"2026-03-05T01:00:00Z","session":null})");
        m_tool->answer(u"scrums_items_mine"_qs, FakeTool::fixture("today-mine.json"));
        m_tool->answer(u"projects_list_--all"_qs, FakeTool::fixture("today-projects.json"));
        auto defaults = std::make_shared<MemoryDefaults>();
        defaults->setValue(AutofillPolicy::lastDateKey, u"2026-03-05"_qs);
        m_controller = std::make_unique<TodayWindowController>(m_tool->runner(), defaults);
        m_controller->setClock(
            [] { return Instant(std::chrono::sys_days(std::chrono::year(2026) / 3 / 5) + 1h); });
        m_controller->setViewFactory([](TodayViewModel *) { return new QLabel(u"오늘 할 일"_qs); });
    }

    void cleanup()
    {
        m_controller.reset();
        m_tool.reset();
        m_x.reset(); // its work window goes with it
    }

    void aMinimisedWindowComesBackWhenOpenedAgain_data()
    {
        QTest::addColumn<bool>("timesUp");
        QTest::addRow("새 집중 시작… / --show-picker") << false;
        QTest::addRow("times-up prompt") << true;
    }

    void aMinimisedWindowComesBackWhenOpenedAgain()
    {
        QFETCH(bool, timesUp);
        m_controller->show(false, true); // the idle opening
        QTRY_VERIFY_WITH_TIMEOUT(shown(), 20000);
        QTRY_VERIFY(!m_x->hasState(window(), "_NET_WM_STATE_SKIP_TASKBAR")); // minimisable
        m_x->iconify(window());
        QTRY_COMPARE_WITH_TIMEOUT(m_x->wmState(window()), 3u, 20000); // iconic
        QTRY_VERIFY(panel()->windowState() & Qt::WindowMinimized);

        if (timesUp)
            m_controller->showTimesUp(::timesUp(), true);
        else
            m_controller->show(true, false);
        QCOMPARE(panel()->level(), FocusPanel::Level::floating);
        QTRY_VERIFY_WITH_TIMEOUT(shown(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_x->activeWindow() == window(), 20000);
        QVERIFY(!(panel()->windowState() & Qt::WindowMinimized));
        QTRY_VERIFY(panel()->isActiveWindow());
        QTRY_VERIFY(m_x->hasState(window(), "_NET_WM_STATE_ABOVE")); // now floating
    }

    void anAutomaticOpeningIsQuiet()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const xcb_window_t work = m_x->openWorkWindow(screen.adjusted(40, 40, -40, -40));
        QTRY_VERIFY_WITH_TIMEOUT(m_x->viewable(work), 20000);
        m_x->activate(work);
        QTRY_COMPARE_WITH_TIMEOUT(m_x->activeWindow(), work, 20000);
        const auto above = [&](xcb_window_t upper, xcb_window_t lower) {
            const QList<uint32_t> stack = m_x->stacking();
            return stack.indexOf(upper) > stack.indexOf(lower) && stack.indexOf(lower) >= 0;
        };
        if (underGnome()) // records every source the message tray gets, even one soon withdrawn
            QCOMPARE(
                shellEval(
                    u"if (!globalThis.added) { globalThis.added = []; "
                    u"Main.messageTray.connect('source-added', (t, s) => globalThis.added.push(s.title)); } "
                    u"globalThis.added.length = 0; 'ok'"_qs),
                u"\"ok\""_qs);
        const auto quiet = [&] {
            QTRY_VERIFY(!m_x->hasState(window(), "_NET_WM_STATE_SKIP_TASKBAR")); // in the taskbar
            QVERIFY(m_x->windowManagerCaughtUp());
            if (underGnome()) // no "“오늘 할 일” is ready"
                QCOMPARE(shellEval(u"globalThis.added.join('|')"_qs), u"\"\""_qs);
            QTRY_VERIFY(!m_x->demandsAttention(window()));
            QCOMPARE(m_x->activeWindow(), work);
            QVERIFY(!panel()->isActiveWindow());
        };

        m_controller->show(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(shown(), 20000);
        quiet();
        if (QTest::currentTestFailed())
            return;

        // Open again by itself while the user works above it: it stays behind.
        m_x->activate(work);
        QTRY_VERIFY_WITH_TIMEOUT(above(work, window()), 20000);
        m_controller->show(false, true);
        quiet();
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(above(work, window()), "the automatic opening raised the window");

        // The user asks for it: it comes forward and takes the focus.
        m_controller->show(true, false);
        QTRY_VERIFY_WITH_TIMEOUT(m_x->activeWindow() == window(), 20000);
        QTRY_VERIFY(panel()->isActiveWindow());
        QVERIFY(m_x->windowManagerCaughtUp());
        QVERIFY(above(window(), work));
        QVERIFY(!m_x->demandsAttention(window()));
    }
};

/// A private display with openbox, unless the test already runs inside a desktop session.
int main(int argc, char *argv[])
{
    QProcess server;
    QProcess windowManager;
    const auto stop = [&] {
        for (QProcess *process : { &windowManager, &server }) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                process->waitForFinished(5000);
            }
        }
    };
    if (!underGnome()) {
        const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_qs);
        const QString openbox = QStandardPaths::findExecutable(u"openbox"_qs);
        if (xvfb.isEmpty() || openbox.isEmpty()) {
            qCritical("Xvfb or openbox is not installed (scripts/bootstrap installs them)");
            return 1;
        }
        // The server picks a free display itself and names it once it accepts connections.
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(xvfb,
            { u"-displayfd"_qs, u"1"_qs, u"-screen"_qs, u"0"_qs, u"1280x800x24"_qs, u"-nolisten"_qs,
                u"tcp"_qs });
        QByteArray number;
        while (!number.endsWith('\n') && server.waitForReadyRead(30000))
            number += server.readAllStandardOutput();
        if (number.trimmed().isEmpty()) {
            qCritical("no X display could be started");
            stop();
            return 1;
        }
        qputenv("DISPLAY", ':' + number.trimmed());
        windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        windowManager.setStandardOutputFile(QProcess::nullDevice());
        windowManager.start(openbox, { u"--sm-disable"_qs });
        windowManager.waitForStarted(10000);
        // A loaded machine may take long to start it: wait for it, within reason.
        QElapsedTimer waiting;
        waiting.start();
        bool managed = false;
        while (!managed && windowManager.state() == QProcess::Running && waiting.elapsed() < 120000) {
            managed = X11Probe().hasWindowManager();
            if (!managed)
                QThread::msleep(50);
        }
        if (!managed) {
            qCritical("openbox did not take the display (%s)",
                windowManager.state() == QProcess::Running ? "still starting" : "it ended");
            stop();
            return 1;
        }
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    int status = 0;
    {
        QApplication app(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        TestTodayWindowManaged test;
        status = QTest::qExec(&test, argc, argv);
    }
    stop();
    return status;
}

#include "tst_TodayWindowManaged.moc"
