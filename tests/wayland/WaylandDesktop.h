#pragma once

#include "../gnome/GnomeShell.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>
#include <QRect>
#include <QTest>
#include <csignal>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

/// The headless Wayland session tests/support/wayland-session runs a test in (sway or GNOME
/// Shell, two outputs, Xwayland), seen and driven the way a person's desktop is: the compositor's
/// own window list and focus, its screenshots, its pointer and keyboard; and the X side of
/// Xwayland, where the compositor keeps no record (sway lists no override-redirect window).
namespace tavolet::test {

/// A window as the compositor lists it.
struct DesktopWindow
{
    QString title;
    QString appId; // Wayland app id, or the X11 class
    bool x11 = false;
    QRect frame;
    int output = -1;
    bool focused = false;
    bool above = false; // GNOME: kept above others; sway: floating
    bool overrideRedirect = false; // GNOME lists these too; sway does not

    QString describe() const
    {
        return u"\"%1\" (%2, %3) at %4,%5 %6x%7 on output %8%9%10"_qs
                   .arg(title, appId, x11 ? u"X11"_qs : u"Wayland"_qs)
                   .arg(frame.x())
                   .arg(frame.y())
                   .arg(frame.width())
                   .arg(frame.height())
                   .arg(output)
                   .arg(above ? u", above"_qs : QString(), focused ? u", focused"_qs : QString())
            + (overrideRedirect ? u", override-redirect"_qs : QString());
    }
};

/// A mapped window of the session's X server (Xwayland).
struct XWindow
{
    quint32 id = 0;
    QString title;
    QRect frame; // in root coordinates: the layout of the outputs
    bool overrideRedirect = false;
    quint32 pid = 0;

    QString describe() const
    {
        return u"\"%1\" at %2,%3 %4x%5%6"_qs.arg(title)
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height())
            .arg(overrideRedirect ? u" (override-redirect)"_qs : u" (managed)"_qs);
    }
};

class WaylandDesktop final
{
public:
    static constexpr const char *terminalAppId = "tavolet-work";

    WaylandDesktop()
        : m_sway(qEnvironmentVariable("WAYLAND_SESSION_KIND") == u"sway"_qs)
        , m_scratch(qEnvironmentVariable("WAYLAND_SESSION_WORK"))
    { }

    ~WaylandDesktop()
    {
        for (QProcess *process : { &m_input, &m_events, &m_terminal }) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(5000))
                    process->kill();
                process->waitForFinished(5000);
            }
        }
        if (m_x)
            xcb_disconnect(m_x);
    }
    WaylandDesktop(const WaylandDesktop &) = delete;
    WaylandDesktop &operator=(const WaylandDesktop &) = delete;

    /// Why the tests cannot run here; empty when they can.
    static QString unavailable()
    {
        const QString kind = qEnvironmentVariable("WAYLAND_SESSION_KIND");
        if (kind != u"sway"_qs && kind != u"gnome"_qs)
            return u"run through tests/support/wayland-session sway|gnome (ctest does)"_qs;
        if (kind == u"sway"_qs && !QFileInfo(virtualInput()).isExecutable())
            return u"the virtual pointer and keyboard for sway were not built (wayland-client, xkbcommon and "
                   u"wayland-scanner missing): run: scripts/bootstrap wayland-host, then configure again"_qs;
        if (QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platforms"_qs)
                .entryList({ u"libqwayland-*.so"_qs })
                .isEmpty())
            return u"Qt's Wayland platform (qt6-wayland) is missing: run: scripts/bootstrap wayland-host"_qs;
        return {};
    }

    bool isSway() const { return m_sway; }
    QString name() const { return m_sway ? u"sway"_qs : u"gnome"_qs; }
    /// A folder of the session that its user may write.
    QString scratch() const { return m_scratch; }
    QString clicksFile() const { return QDir(m_scratch).filePath(u"terminal-clicks"_qs); }

    /// Connects to Xwayland and sets up the pointer, the keyboard and the record of focus changes.
    QString prepare()
    {
        m_x = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_x))
            return u"no connection to Xwayland on DISPLAY=%1"_qs.arg(qEnvironmentVariable("DISPLAY"));
        if (m_sway) {
            m_input.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_input.start(virtualInput(), {});
            if (!m_input.waitForStarted(10000) || !send(u"move 0 0 1 1"_qs))
                return u"the virtual pointer and keyboard did not start"_qs;
            m_events.start(
                u"swaymsg"_qs, { u"-t"_qs, u"subscribe"_qs, u"-m"_qs, u"-r"_qs, u"[\"window\"]"_qs });
            if (!m_events.waitForStarted(10000))
                return u"swaymsg subscribe did not start"_qs;
        } else {
            const QJsonValue ready = GnomeShell::eval(uR"(
                const C = imports.gi.Clutter;
                const seat = C.get_default_backend().get_default_seat();
                global._tavoletPointer = seat.create_virtual_device(C.InputDeviceType.POINTER_DEVICE);
                global._tavoletKeyboard = seat.create_virtual_device(C.InputDeviceType.KEYBOARD_DEVICE);
                global._tavoletFocus = [];
                global.display.connect('notify::focus-window', () => {
                    const w = global.display.focus_window;
                    global._tavoletFocus.push(w ? (w.get_wm_class() || '') + ' "' + (w.get_title() || '') + '"' : 'none');
                });
                'ok')"_qs);
            if (ready.toString() != u"ok"_qs)
                return u"GNOME Shell's Eval did not answer (is unsafe mode on?)"_qs;
        }
        return {};
    }

    /// The outputs from left to right, in layout coordinates.
    QList<QRect> outputs()
    {
        QList<QRect> found;
        if (m_sway) {
            for (const QJsonValue output : swaymsg({ u"-t"_qs, u"get_outputs"_qs }).array()) {
                const QJsonObject rect = output[u"rect"_qs].toObject();
                found << QRect(rect[u"x"_qs].toInt(), rect[u"y"_qs].toInt(), rect[u"width"_qs].toInt(),
                    rect[u"height"_qs].toInt());
            }
        } else {
            const QJsonArray monitors = GnomeShell::eval(
                u"[...Array(global.display.get_n_monitors()).keys()].map(i => { "
                u"const r = global.display.get_monitor_geometry(i); return [r.x, r.y, r.width, r.height]; })"_qs)
                                            .toArray();
            for (const QJsonValue r : monitors)
                found << QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt());
        }
        std::sort(found.begin(), found.end(), [](QRect a, QRect b) { return a.x() < b.x(); });
        return found;
    }

    int outputAt(QPoint p)
    {
        const QList<QRect> all = outputs();
        for (int i = 0; i < all.size(); ++i) {
            if (all.at(i).contains(p))
                return i;
        }
        return -1;
    }

    /// The windows the compositor manages (on GNOME, override-redirect X windows too), bottom to top
    /// on GNOME.
    QList<DesktopWindow> windows()
    {
        QList<DesktopWindow> found;
        if (m_sway) {
            const QList<QRect> screens = outputs();
            std::function<void(const QJsonObject &, bool)> walk
                = [&](const QJsonObject &node, bool floating) {
                      if (node.contains(u"pid"_qs)) {
                          const QJsonObject r = node[u"rect"_qs].toObject();
                          DesktopWindow w;
                          w.title = node[u"name"_qs].toString();
                          w.x11 = node[u"shell"_qs].toString() == u"xwayland"_qs;
                          w.appId = w.x11 ? node[u"window_properties"_qs][u"class"_qs].toString()
                                          : node[u"app_id"_qs].toString();
                          w.frame = QRect(r[u"x"_qs].toInt(), r[u"y"_qs].toInt(), r[u"width"_qs].toInt(),
                              r[u"height"_qs].toInt());
                          for (int i = 0; i < screens.size(); ++i) {
                              if (screens.at(i).contains(w.frame.center()))
                                  w.output = i;
                          }
                          w.focused = node[u"focused"_qs].toBool();
                          w.above = floating;
                          found << w;
                      }
                      for (const QJsonValue child : node[u"nodes"_qs].toArray())
                          walk(child.toObject(), floating);
                      for (const QJsonValue child : node[u"floating_nodes"_qs].toArray())
                          walk(child.toObject(), true);
                  };
            walk(swaymsg({ u"-t"_qs, u"get_tree"_qs }).object(), false);
        } else {
            const QJsonArray list = GnomeShell::eval(uR"(global.get_window_actors().map(a => {
                const w = a.meta_window; const r = w.get_frame_rect();
                return [w.get_title() || '', w.get_wm_class() || '', w.get_client_type() == 1, r.x, r.y, r.width,
                        r.height, w.get_monitor(), w.is_above(), w.has_focus(), w.is_override_redirect()];
            }))"_qs)
                                        .toArray();
            for (const QJsonValue v : list) {
                const QJsonArray a = v.toArray();
                found << DesktopWindow { a[0].toString(), a[1].toString(), a[2].toBool(),
                    QRect(a[3].toInt(), a[4].toInt(), a[5].toInt(), a[6].toInt()), a[7].toInt(),
                    a[9].toBool(), a[8].toBool(), a[10].toBool() };
            }
        }
        return found;
    }

    std::optional<DesktopWindow> window(const std::function<bool(const DesktopWindow &)> &which)
    {
        for (const DesktopWindow &w : windows()) {
            if (which(w))
                return w;
        }
        return std::nullopt;
    }

    std::optional<DesktopWindow> focused()
    {
        return window([](const DesktopWindow &w) { return w.focused; });
    }

    bool terminalFocused()
    {
        const std::optional<DesktopWindow> w = focused();
        return w && w->appId == QLatin1String(terminalAppId);
    }

    /// Every window the compositor listed, one a line, for a failure message.
    QString describeWindows()
    {
        QStringList lines;
        for (const DesktopWindow &w : windows())
            lines << w.describe();
        return lines.isEmpty() ? u"(no windows)"_qs : lines.join(u"; "_qs);
    }

    /// The windows that took the focus since the last call, as "class \"title\"", oldest first.
    QStringList focusChanges()
    {
        if (!m_sway) {
            const QJsonArray seen
                = GnomeShell::eval(u"global._tavoletFocus.splice(0, global._tavoletFocus.length)"_qs)
                      .toArray();
            QStringList titles;
            for (const QJsonValue v : seen)
                titles << v.toString();
            return titles;
        }
        if (!readEvents())
            qWarning("sway's window events did not come");
        return std::exchange(m_swayFocus, {});
    }

    /// Focus changes to a window other than the terminal since the last call (empty: none).
    QString focusTakenFromTerminal()
    {
        QStringList others;
        for (const QString &change : focusChanges()) {
            if (!change.startsWith(QLatin1String(terminalAppId) + u' '))
                others << change;
        }
        return others.join(u", "_qs);
    }

    /// The mapped X windows titled `title`.
    QList<XWindow> xWindows(const QString &title)
    {
        return xWindows([&](const QString &t) { return t == title; });
    }

    QList<XWindow> xWindows(const std::function<bool(const QString &)> &titled)
    {
        QList<XWindow> found;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
        std::function<void(xcb_window_t, int)> walk = [&](xcb_window_t parent, int depth) {
            xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_x, xcb_query_tree(m_x, parent), nullptr);
            if (!tree)
                return;
            const xcb_window_t *children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
                const xcb_window_t child = children[i];
                xcb_get_window_attributes_reply_t *attributes
                    = xcb_get_window_attributes_reply(m_x, xcb_get_window_attributes(m_x, child), nullptr);
                const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
                const bool overrideRedirect = attributes && attributes->override_redirect;
                free(attributes);
                if (!viewable)
                    continue;
                const QString title = windowTitle(child);
                if (titled(title)) {
                    XWindow w { child, title, frame(child, root), overrideRedirect,
                        property(child, "_NET_WM_PID").value(0, 0) };
                    found << w;
                }
                if (depth < 3)
                    walk(child, depth + 1);
            }
            free(tree);
        };
        walk(root, 0);
        return found;
    }

    /// Tavolet's mapped X windows, for a failure message.
    QString describeTavoletWindows()
    {
        QStringList lines;
        for (const XWindow &w :
            xWindows([](const QString &t) { return t.startsWith(u"Tavolet"_qs) || t == u"오늘 할 일"_qs; }))
            lines << w.describe();
        return lines.isEmpty() ? u"no X window of Tavolet is mapped"_qs : lines.join(u"; "_qs);
    }

    /// What the compositor shows on all outputs; kept as <kind>-<name>.png in TAVOLET_SHOTS_DIR
    /// when that names a folder.
    QImage screenshot(const QString &label = {})
    {
        const QString file = QDir(m_scratch).filePath(u"screenshot-%1.png"_qs.arg(++m_shots));
        if (m_sway) {
            QProcess::execute(u"grim"_qs, { file });
        } else {
            QDBusMessage call = QDBusMessage::createMethodCall(u"org.gnome.Shell.Screenshot"_qs,
                u"/org/gnome/Shell/Screenshot"_qs, u"org.gnome.Shell.Screenshot"_qs, u"Screenshot"_qs);
            call << false << false << file;
            QDBusConnection::sessionBus().call(call, QDBus::Block, 20000);
        }
        const QImage image(file);
        QFile::remove(file);
        const QString shots = qEnvironmentVariable("TAVOLET_SHOTS_DIR");
        if (!label.isEmpty() && !shots.isEmpty() && !image.isNull())
            image.save(QDir(shots).filePath(name() + u'-' + label + u".png"_qs));
        return image;
    }

    bool move(QPoint to)
    {
        if (m_sway) {
            // Arrives in two steps, as a person's pointer does: a press that comes with the one
            // motion that brought the pointer onto an X11 window is lost (Xwayland has not taken
            // the pointer in yet), and the window never hears of either.
            const QRect layout = bounds();
            const QString motion = u"move %1 %2 %3 %4"_qs;
            const QPoint near(to.x() > 0 ? to.x() - 1 : to.x() + 1, to.y());
            return send(motion.arg(near.x()).arg(near.y()).arg(layout.width()).arg(layout.height()))
                && send(motion.arg(to.x()).arg(to.y()).arg(layout.width()).arg(layout.height()));
        }
        if (!shell(u"global._tavoletPointer.notify_absolute_motion(GLib.get_monotonic_time(), %1, %2)"_qs
                       .arg(to.x())
                       .arg(to.y())))
            return false;
        // The shell handles the motion on its next frame: a press sent before then goes to whatever
        // was under the pointer before.
        const QString there = u"%1,%2"_qs.arg(to.x()).arg(to.y());
        return QTest::qWaitFor(
            [&] {
                return GnomeShell::eval(u"global.get_pointer().slice(0, 2).join(',')"_qs).toString() == there;
            },
            10000);
    }

    /// A press and release of the left (1) or right (3) button at `at`.
    bool click(QPoint at, int button = 1)
    {
        if (!move(at))
            return false;
        if (m_sway)
            return send(u"click %1"_qs.arg(button == 3 ? 273 : 272));
        const QString press = u"global._tavoletPointer.notify_button(GLib.get_monotonic_time(), %1, "
                              u"imports.gi.Clutter.ButtonState.%2)"_qs;
        return shell(press.arg(button).arg(u"PRESSED"_qs)) && shell(press.arg(button).arg(u"RELEASED"_qs));
    }

    /// A press and release of the key with this X keysym name ("Escape").
    bool key(const QString &keysym)
    {
        if (m_sway)
            return send(u"key "_qs + keysym);
        const QString key = u"global._tavoletKeyboard.notify_keyval(GLib.get_monotonic_time(), "
                            u"imports.gi.Clutter.KEY_%1, imports.gi.Clutter.KeyState.%2)"_qs;
        return shell(key.arg(keysym, u"PRESSED"_qs)) && shell(key.arg(keysym, u"RELEASED"_qs));
    }

    /// A Wayland-native terminal (foot), maximised on the first output with a plain grey
    /// background, that the person is typing in; true once the compositor says it has the focus.
    bool startTerminal()
    {
        m_terminal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_terminal.setStandardOutputFile(QProcess::nullDevice());
        m_terminal.start(u"foot"_qs,
            { u"--maximized"_qs, u"--app-id"_qs, QLatin1String(terminalAppId), u"--title"_qs, u"work"_qs,
                u"--override"_qs, u"colors.background=808080"_qs, u"sh"_qs, u"-c"_qs,
                // Mouse reporting on: every press in the terminal is written down.
                u"printf '\\033[?1000h'; stty raw -echo; exec cat > \"$0\""_qs, clicksFile() });
        if (!m_terminal.waitForStarted(10000)
            || !QTest::qWaitFor([this] { return terminalFocused(); }, 30000))
            return false;
        focusChanges(); // from here on, every change counts
        return true;
    }

    /// How many left-button presses the terminal has heard (its mouse reports).
    int terminalClicks() const
    {
        QFile file(clicksFile());
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count("\033[M ")) : 0;
    }

    std::optional<DesktopWindow> terminal()
    {
        return window([](const DesktopWindow &w) { return w.appId == QLatin1String(terminalAppId); });
    }

    /// Starts a desktop entry the way the desktop does, with the environment the session gives its
    /// programs (none of the test's own settings); its output goes to `log`.
    /// `platform`, when given, is the QT_QPA_PLATFORM a user set themselves.
    static bool launch(const QString &entry, const QString &log, QString *error, const QString &platform = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &key : environment.keys()) {
            if (key.startsWith(u"TAVOLET_"_qs) || key.startsWith(u"QT_"_qs) || key.startsWith(u"DOVRIK_"_qs)
                || key.startsWith(u"WAYLAND_SESSION_"_qs))
                environment.remove(key);
        }
        if (!platform.isEmpty())
            environment.insert(u"QT_QPA_PLATFORM"_qs, platform);
        QProcess launcher;
        launcher.setProcessEnvironment(environment);
        launcher.setStandardOutputFile(log, QIODevice::Append);
        launcher.setStandardErrorFile(log, QIODevice::Append);
        launcher.start(
            u"python3"_qs, { QStringLiteral(TAVOLET_TEST_SUPPORT_DIR "/launch-desktop-entry"), entry });
        if (!launcher.waitForFinished(30000) || launcher.exitCode() != 0) {
            *error = u"launch-desktop-entry %1 failed (see %2)"_qs.arg(entry, log);
            return false;
        }
        return true;
    }

    /// Ends the process that owns the X window `w` and waits until it is gone.
    static bool terminate(const XWindow &w)
    {
        if (w.pid == 0 || ::kill(pid_t(w.pid), SIGTERM) != 0)
            return false;
        return QTest::qWaitFor([&] { return !running(w.pid); }, 30000);
    }

    static QString virtualInput() { return QStringLiteral(TAVOLET_VIRTUAL_INPUT); }

private:
    static bool running(quint32 pid)
    {
        QFile stat(u"/proc/%1/stat"_qs.arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        const qsizetype end = line.lastIndexOf(')');
        return end > 0 && line.mid(end + 2, 1) != "Z"; // a zombie has ended
    }

    QRect bounds()
    {
        QRect all;
        for (const QRect &r : outputs())
            all |= r;
        return all;
    }

    bool shell(const QString &script)
    {
        return GnomeShell::eval(script + u"; 'ok'"_qs).toString() == u"ok"_qs;
    }

    QJsonDocument swaymsg(const QStringList &arguments)
    {
        QProcess run;
        run.start(u"swaymsg"_qs, QStringList { u"-r"_qs } + arguments);
        run.waitForFinished(20000);
        return QJsonDocument::fromJson(run.readAllStandardOutput());
    }

    /// One command to the virtual pointer and keyboard; true once it has been handled.
    bool send(const QString &command)
    {
        m_input.write(command.toUtf8() + '\n');
        while (!m_input.canReadLine()) {
            if (!m_input.waitForReadyRead(20000))
                return false;
        }
        return m_input.readLine().trimmed() == "ok";
    }

    /// Reads sway's window events up to now: a mark set on the terminal comes back after every
    /// event before it. (Marked again each second: the subscription may not be in place yet.)
    bool readEvents()
    {
        QStringList marks;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000) {
            if (waited.elapsed() >= 1000 * marks.size()) {
                marks << u"tavolet-sync-%1"_qs.arg(++m_marks);
                swaymsg({ u"--"_qs,
                    u"[app_id=%1] mark --add %2"_qs.arg(QLatin1String(terminalAppId), marks.last()) });
            }
            while (m_events.canReadLine()) {
                const QJsonObject event = QJsonDocument::fromJson(m_events.readLine()).object();
                const QJsonObject container = event[u"container"_qs].toObject();
                if (event[u"change"_qs] == u"focus"_qs) {
                    const QString appId = container[u"app_id"_qs].isString()
                        ? container[u"app_id"_qs].toString()
                        : container[u"window_properties"_qs][u"class"_qs].toString();
                    m_swayFocus << appId + u" \""_qs + container[u"name"_qs].toString() + u'"';
                }
                if (event[u"change"_qs] == u"mark"_qs) {
                    for (const QJsonValue mark : container[u"marks"_qs].toArray()) {
                        if (marks.contains(mark.toString())) {
                            swaymsg({ u"unmark"_qs }); // out of the terminal's title bar
                            return true;
                        }
                    }
                }
            }
            m_events.waitForReadyRead(200);
        }
        return false;
    }

    QList<quint32> property(xcb_window_t window, const char *name)
    {
        QList<quint32> items;
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_x, xcb_get_property(m_x, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
        if (reply && reply->format == 32) {
            const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply));
            items = QList<quint32>(values, values + reply->value_len);
        }
        free(reply);
        return items;
    }

    QString windowTitle(xcb_window_t window)
    {
        for (const xcb_atom_t name : { atom("_NET_WM_NAME"), xcb_atom_t(XCB_ATOM_WM_NAME) }) {
            xcb_get_property_reply_t *reply = xcb_get_property_reply(
                m_x, xcb_get_property(m_x, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
            QString title;
            if (reply && reply->format == 8)
                title = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply)),
                    xcb_get_property_value_length(reply));
            free(reply);
            if (!title.isEmpty())
                return title;
        }
        return {};
    }

    QRect frame(xcb_window_t window, xcb_window_t root)
    {
        xcb_get_geometry_reply_t *geometry
            = xcb_get_geometry_reply(m_x, xcb_get_geometry(m_x, window), nullptr);
        xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
            m_x, xcb_translate_coordinates(m_x, window, root, 0, 0), nullptr);
        const QRect r = geometry && origin
            ? QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height)
            : QRect();
        free(geometry);
        free(origin);
        return r;
    }

    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply
            = xcb_intern_atom_reply(m_x, xcb_intern_atom(m_x, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return found;
    }

    bool m_sway;
    QString m_scratch;
    xcb_connection_t *m_x = nullptr;
    QProcess m_input; // sway: the virtual pointer and keyboard
    QProcess m_events; // sway: its window events, for the focus changes
    QProcess m_terminal;
    QStringList m_swayFocus;
    int m_marks = 0;
    int m_shots = 0;
};

} // namespace tavolet::test
