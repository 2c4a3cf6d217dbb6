// Tavolet as a screen reader and a keyboard-only user meet it: the real application against
// dovrik-local on a private X display, with a private session bus that carries the accessibility
// bus (at-spi2-core) switched on as Orca switches it on. Everything is read and done through AT-SPI
// (tests/support/atspi-probe, python3-pyatspi: the library screen readers use), except the
// keyboard-only routine, which types with xdotool and only watches through AT-SPI.
#include "../app/PrivateSessionBus.h"
#include "LocalService.h"
#include "XvfbSession.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString probeScript = QStringLiteral(TAVOLET_TEST_SUPPORT_DIR "/atspi-probe");
const QString python = QStringLiteral("/usr/bin/python3");

// The path of the first launcher found, as its folder differs between distributions. An empty text
// means there is none, which missingTools() reports as a missing package.
QString busLauncher()
{
    for (const char *path :
        { "/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher" })
        if (QFile::exists(QLatin1String(path)))
            return QLatin1String(path);
    return {};
}

/// What is missing to run at all, or an empty text.
QString missingTools()
{
    QStringList missing;
    if (busLauncher().isEmpty())
        missing << u"at-spi2-core"_qs;
    QProcess check;
    // Tries the import in the interpreter that later runs the probe, so a module installed for
    // another Python does not count. A missing interpreter, a timeout and a failed import all end
    // up as the same missing package.
    check.start(python, { u"-c"_qs, u"import pyatspi"_qs });
    if (!check.waitForFinished(20000) || check.exitCode() != 0)
        missing << u"python3-pyatspi"_qs;
    for (const char *tool : { "xdotool", "dbus-daemon" })
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            missing << QLatin1String(tool);
    return missing.join(u", "_qs);
}

/// The accessibility bus of the session bus, with the screen reader switched on. Stops it when
/// it goes away.
class AccessibilityBus final
{
public:
    ~AccessibilityBus()
    {
        m_launcher.terminate();
        m_launcher.waitForFinished(3000);
    }

    bool start(QString *why)
    {
        // The launcher keeps the switches in GSettings; without a settings service here the memory
        // backend holds them (else it reads back "off" and Qt stays away).
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"GSETTINGS_BACKEND"_qs, u"memory"_qs);
        m_launcher.setProcessEnvironment(environment);
        m_launcher.setStandardOutputFile(QProcess::nullDevice());
        m_launcher.setStandardErrorFile(QProcess::nullDevice());
        m_launcher.start(busLauncher(), { u"--launch-immediately"_qs });
        // The session connection is made on first use and shared from then on, so the private bus
        // must be up before this line; main() sees to that order.
        QDBusConnection bus = QDBusConnection::sessionBus();
        // A started process does not yet own its bus name, so this polls for the name for up to 10
        // seconds while events keep being handled.
        if (!QTest::qWaitFor(
                [&] { return bus.interface()->isServiceRegistered(u"org.a11y.Bus"_qs).value(); }, 10000)) {
            *why = u"the accessibility bus launcher did not come up"_qs;
            return false;
        }
        // As Orca does when it starts.
        for (const QString &name : { u"IsEnabled"_qs, u"ScreenReaderEnabled"_qs }) {
            // Set takes an interface, a property name and a variant. The value is wrapped in
            // QDBusVariant for that reason: a bare bool would be sent as a plain boolean and would
            // not fit the method's signature.
            QDBusMessage set = QDBusMessage::createMethodCall(
                u"org.a11y.Bus"_qs, u"/org/a11y/bus"_qs, u"org.freedesktop.DBus.Properties"_qs, u"Set"_qs);
            set << u"org.a11y.Status"_qs << name << QVariant::fromValue(QDBusVariant(true));
            const QDBusMessage reply = bus.call(set);
            // A refused switch ends the start with its reason, because without it the tests would
            // wait on an accessibility tree that stays empty.
            if (reply.type() == QDBusMessage::ErrorMessage) {
                *why = u"org.a11y.Status refused "_qs + name + u": "_qs + reply.errorMessage();
                return false;
            }
        }
        return true;
    }

private:
    QProcess m_launcher;
};

} // namespace

// One scenario told in slots that depend on their order, since Qt Test runs them as declared and
// they share one store and one running application. The first start picks two items and leaves a
// session; the ring's popover then starts a break in it, the break card ends that break, and the
// keyboard routine finishes the session before starting another. A slot run alone may therefore
// lack the state it waits for.
class TestAccessibilityEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<LocalService> m_service;
    // The first application launched, kept running across the slots; null until launch() has
    // started it.
    std::unique_ptr<QProcess> m_app;

    // Runs the probe script once and waits for it, so each answer is a snapshot and whatever may
    // still change has to be polled by calling again.
    static QJsonValue probe(const QStringList &arguments)
    {
        QProcess process;
        process.start(python, QStringList { probeScript } + arguments);
        // A failed or late probe gives a null value, which toObject() and toArray() turn into
        // empty ones. Polling callers thus see "not there yet" and try again.
        if (!process.waitForFinished(30000) || process.exitCode() != 0)
            return {};
        // QJsonDocument parses just an object or an array at the top level. Inside brackets any
        // JSON value will do: an output of `null` becomes `[null]`, and first() takes it out
        // again.
        return QJsonDocument::fromJson("[" + process.readAllStandardOutput() + "]").array().first();
    }
    static QJsonObject tree() { return probe({ u"tree"_qs }).toObject(); }
    static QStringList names(const QString &window, const QString &role)
    {
        QStringList result;
        for (const QJsonValue &name : probe({ u"names"_qs, window, role }).toArray())
            result << name.toString();
        return result;
    }
    // Finds the target by its role and accessible name and the action by its name, so the Korean
    // labels in the calls must match the application's texts exactly. False as well when the probe
    // itself failed; the logged reason is then empty.
    static bool act(const QString &role, const QString &name, const QString &action)
    {
        const QJsonObject answer = probe({ u"do"_qs, role, name, action }).toObject();
        if (!answer.value(u"done"_qs).toBool())
            qWarning() << "not done:" << answer.value(u"why"_qs).toString();
        return answer.value(u"done"_qs).toBool();
    }
    // The rows of the Today window as they are now; empty while there is no such window.
    static QJsonArray rows() { return tree().value(u"today"_qs).toObject().value(u"rows"_qs).toArray(); }

    // Asks the service rather than the application, so a check on it shows that an action got as
    // far as the store. Empty when no session runs, but also when the command fails.
    QJsonObject session() const
    {
        return m_service->answer({ u"focus"_qs, u"status"_qs }).value(u"session"_qs).toObject();
    }

    void launch(const QStringList &arguments)
    {
        QProcessEnvironment environment = m_service->processEnvironment();
        environment.insert(u"DOVRIK_CLI"_qs, LocalService::binary());
        // Configuration and runtime folders lie in the test's temporary folder, in place of those
        // of the person running the tests.
        environment.insert(u"XDG_CONFIG_HOME"_qs, m_dir.filePath(u"config"_qs));
        environment.insert(u"XDG_RUNTIME_DIR"_qs, m_dir.filePath(u"run"_qs));
        environment.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
        environment.remove(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_qs); // the bus's switch decides
        auto app = std::make_unique<QProcess>();
        app->setProcessEnvironment(environment);
        app->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app->setStandardOutputFile(QProcess::nullDevice());
        app->start(QStringLiteral(TAVOLET_BINARY_DIR "/src/app/Tavolet"), arguments);
        // A failed QVERIFY leaves just this helper, not the slot that called it; the failure is
        // recorded all the same.
        QVERIFY(app->waitForStarted());
        // The first process becomes the application under test. A later one is local to this call,
        // and is killed with its QProcess if it has not ended after 20 seconds.
        if (!m_app)
            m_app = std::move(app);
        else
            QVERIFY(app->waitForFinished(20000)); // a second launch hands its options over and ends
    }

    // Waits for xdotool to end, not for the application to handle the key, so callers poll for the
    // effect before sending the next one.
    static void key(const QString &name)
    {
        QCOMPARE(QProcess::execute(u"xdotool"_qs, { u"key"_qs, name }), 0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(m_dir.filePath(u"run"_qs)));
        // The XDG rules want the runtime folder open to its owner alone (mode 0700), which
        // mkpath() does not ensure.
        QFile::setPermissions(
            m_dir.filePath(u"run"_qs), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_service = std::make_unique<LocalService>(m_dir.filePath(u"store.db"_qs));
        // Seeded before the application starts: the nine rows, two cards and two done items
        // expected below come from this data.
        QVERIFY(m_service->run({ u"admin"_qs, u"seed"_qs }));
        launch({ u"--show-picker"_qs });
    }

    void cleanupTestCase()
    {
        if (m_app) {
            m_app->terminate();
            m_app->waitForFinished(10000);
        }
    }

    void todayWindowIsReadAloud()
    {
        QJsonObject today;
        // The assignment sits inside the polled condition, so `today` ends up holding the very
        // snapshot that had nine rows, and the checks below read that one.
        QTRY_VERIFY_WITH_TIMEOUT(
            (today = tree().value(u"today"_qs).toObject()).value(u"rows"_qs).toArray().size() == 9, 30000);
        QCOMPARE(today.value(u"role"_qs).toString(), u"frame"_qs); // announced when it opens

        // Every card by its project and progress, in words.
        const QJsonArray cards = today.value(u"cards"_qs).toArray();
        QCOMPARE(cards.size(), 2);
        // Anchored at both ends: "완료 1/4, 25%" matches, "완료 1/4" does not. Just the form is
        // checked, not whether the percentage fits the fraction.
        const QRegularExpression progress(u"^완료 \\d+/\\d+, \\d+%$"_qs);
        for (const QJsonValue &card : cards) {
            QVERIFY(!card.toObject().value(u"name"_qs).toString().isEmpty());
            QVERIFY2(progress.match(card.toObject().value(u"description"_qs).toString()).hasMatch(),
                qPrintable(card.toObject().value(u"description"_qs).toString()));
        }

        // Every row: its name, kind, done and selected state, and the action that matches.
        int done = 0;
        for (const QJsonValue &value : today.value(u"rows"_qs).toArray()) {
            const QJsonObject row = value.toObject();
            const QString name = row.value(u"name"_qs).toString();
            QVERIFY(!name.isEmpty());
            // A middle dot is a separator for the eye and has no place in a spoken name.
            QVERIFY2(!name.contains(u'\u00B7'), qPrintable(name));
            QVERIFY(!row.value(u"card"_qs).toString().isEmpty());
            // The parts are compared whole: "스프린트 업무, 완료" splits into the kind and the done state,
            // and the done part must be there exactly when the row is checked.
            const QStringList description = row.value(u"description"_qs).toString().split(u", "_qs);
            QVERIFY2(description.first() == u"스프린트 업무"_qs || description.first() == u"회오리 업무"_qs,
                qPrintable(description.first()));
            const bool checked = row.value(u"checked"_qs).toBool();
            QCOMPARE(description.contains(u"완료"_qs), checked);
            done += checked;
            const QJsonArray actions = row.value(u"actions"_qs).toArray();
            // The first action has to be the one that flips the selection. Done rows are left out,
            // so nothing is asserted about their actions.
            if (!checked) {
                QCOMPARE(actions.first().toString(),
                    row.value(u"selected"_qs).toBool() ? u"집중에서 빼기"_qs : u"집중 선택"_qs);
            }
        }
        QCOMPARE(done, 2);
    }

    void twoItemsStartThroughActionsOnly()
    {
        // Unpick what is picked, then pick the first two open rows.
        for (const QJsonValue &value : rows())
            if (value.toObject().value(u"selected"_qs).toBool())
                QVERIFY(
                    act(u"list item"_qs, value.toObject().value(u"name"_qs).toString(), u"집중에서 빼기"_qs));
        QStringList picked;
        // rows() is read once for the whole loop, so the picks made inside do not disturb the list
        // being walked. Names are added in tree order, which the comparison below relies on.
        for (const QJsonValue &value : rows()) {
            const QJsonObject row = value.toObject();
            if (picked.size() < 2 && row.value(u"actions"_qs).toArray().contains(u"집중 선택"_qs)) {
                QVERIFY(act(u"list item"_qs, row.value(u"name"_qs).toString(), u"집중 선택"_qs));
                picked << row.value(u"name"_qs).toString();
            }
        }
        QStringList selected;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
            // Cleared on each try, or the names of earlier snapshots would pile up and the lists
            // could never be equal.
            selected.clear();
            for (const QJsonValue &value : rows())
                if (value.toObject().value(u"selected"_qs).toBool())
                    selected << value.toObject().value(u"name"_qs).toString();
            return selected == picked;
        }()),
            10000);

        // Pressed after the selection has shown up in the tree, so the session starts with both
        // items.
        QVERIFY(act(u"push button"_qs, u"집중 시작"_qs, u"Press"_qs));
        QTRY_COMPARE_WITH_TIMEOUT(session().value(u"items"_qs).toArray().size(), 2, 20000);
    }

    void ringOpensThePopoverThroughItsAction()
    {
        QJsonObject ring;
        // The ring is awaited because it belongs to the session that the slot before has just
        // started.
        QTRY_VERIFY_WITH_TIMEOUT(!(ring = tree().value(u"ring"_qs).toObject()).isEmpty(), 20000);
        QCOMPARE(ring.value(u"role"_qs).toString(), u"push button"_qs);
        // The black circle is a drawn mark; the description has to say its meaning in words.
        QVERIFY(!ring.value(u"description"_qs).toString().contains(u'\u25CF'));
        QVERIFY(act(u"push button"_qs, u"집중 링"_qs, u"Press"_qs));
        // Compares the whole list in order, so a button added, renamed or moved in the popover has
        // to be changed here too.
        QTRY_COMPARE_WITH_TIMEOUT(names(u"Tavolet popover"_qs, u"push button"_qs),
            (QStringList { u"화장실"_qs, u"회의"_qs, u"산책"_qs, u"기타"_qs, u"완료"_qs, u"더 보기"_qs }),
            10000);
        // Opened by a screen reader, the popover has the keyboard: on to "회의" and press it.
        QTRY_COMPARE_WITH_TIMEOUT(
            probe({ u"focused"_qs }).toObject().value(u"name"_qs).toString(), u"화장실"_qs, 10000);
        // One Tab leads from the first button to the second. The focus is confirmed before Return,
        // which would otherwise press whichever button has it at that moment.
        key(u"Tab"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(
            probe({ u"focused"_qs }).toObject().value(u"name"_qs).toString(), u"회의"_qs, 10000);
        key(u"Return"_qs);
    }

    void breakCardReturnsThroughItsAction()
    {
        // The break comes from the Return at the end of the slot before. The service must know of
        // it before the card is looked for.
        QTRY_VERIFY_WITH_TIMEOUT(session().value(u"activeBreak"_qs).isObject(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(names(u"*"_qs, u"push button"_qs).contains(u"업무로 복귀"_qs), 20000);
        QVERIFY(act(u"push button"_qs, u"업무로 복귀"_qs, u"Press"_qs));
        QTRY_VERIFY_WITH_TIMEOUT(!session().value(u"activeBreak"_qs).isObject(), 20000);
        // An empty session has no break either, so the wait above would also pass if the whole
        // session had ended. This tells the two apart: the break is over, the session goes on.
        QVERIFY(!session().isEmpty());
    }

    // The click position follows from XvfbSession: the tray is a 24-pixel bar at the top right of
    // a 1280-pixel-wide screen, so the middle of a 24-pixel icon there is at 1280 - 12 = 1268 and
    // 24 / 2 = 12.
    void statusMenuIsReadAloud()
    {
        // The tray's menu (XEmbed tray host), opened with a click on the icon. A pop-up menu is no
        // child of the application: a screen reader meets it when one of its items takes the focus.
        QCOMPARE(
            QProcess::execute(u"xdotool"_qs, { u"mousemove"_qs, u"1268"_qs, u"12"_qs, u"click"_qs, u"1"_qs }),
            0);
        QStringList items;
        // The probe is handed the key press to run, so that it is already listening when the focus
        // moves. The menu may not be up at the first press, hence up to five tries; each starts
        // with an empty list, so the checks below see the names of a single try.
        for (int attempt = 0; attempt < 5 && !items.contains(u"종료"_qs); ++attempt) {
            items.clear();
            for (const QJsonValue &name :
                probe({ u"menu"_qs, u"xdotool"_qs, u"key"_qs, u"Down"_qs }).toArray())
                items << name.toString();
        }
        QVERIFY2(items.contains(u"종료"_qs), qPrintable(items.join(u" / "_qs)));
        QVERIFY(items.contains(u"링 메뉴 열기"_qs));
        QVERIFY(items.contains(u"휴식"_qs));
        // An open pop-up menu holds the keyboard and would swallow the keys of the next slot.
        key(u"Escape"_qs);

        // The panel's menu over dbusmenu: a panel host appears and reads the layout.
        QProcess host;
        host.start(python, { QStringLiteral(TAVOLET_TEST_SUPPORT_DIR "/fake-sni-host") });
        QVERIFY(host.waitForStarted());
        QByteArray said;
        // Each read takes just the new bytes out of the process, so they are appended; a word
        // split between two reads is still found.
        QTRY_VERIFY_WITH_TIMEOUT((said += host.readAllStandardOutput()).contains("LayoutUpdated"), 20000);
        const QString layout = QString::fromUtf8(said.mid(said.indexOf("LayoutUpdated")));
        QVERIFY2(layout.contains(u"링 메뉴 열기"_qs) && layout.contains(u"종료"_qs), qPrintable(layout));
        host.terminate();
        host.waitForFinished(5000);
    }

    // The morning routine without a mouse: the window opens, Tab reaches the rows, Space picks,
    // Down moves to the next row, Return starts.
    void keyboardOnlyMorningRoutine()
    {
        // The session of the earlier slots is still running. It is finished through the service,
        // so the keyboard routine starts from idle.
        QVERIFY(
            m_service->run({ u"focus"_qs, u"finish"_qs, u"--json-data"_qs, uR"({"outcome":"done"})"_qs }));
        QTRY_VERIFY_WITH_TIMEOUT(session().isEmpty(), 20000);
        launch({ u"--show-picker"_qs });
        // xdotool types into whatever window has the focus, so the window must be active, and its
        // rows loaded, before the first Tab.
        QTRY_VERIFY_WITH_TIMEOUT(tree().value(u"today"_qs).toObject().value(u"active"_qs).toBool(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(rows().size(), 9, 20000);

        QJsonObject focused;
        // Tabs until a row has the focus, without fixing how many controls come before it. The
        // limit of 40 keeps a lost focus from looping forever; the check after the loop reports
        // it.
        for (int i = 0; i < 40 && focused.value(u"role"_qs).toString() != u"list item"_qs; ++i) {
            key(u"Tab"_qs);
            QTest::qWait(100); // the probe sees the focus once Tavolet has handled the key
            focused = probe({ u"focused"_qs }).toObject();
        }
        QCOMPARE(focused.value(u"role"_qs).toString(), u"list item"_qs);
        QStringList wanted;
        // Walks down until two selected rows are counted. A row already picked counts untouched,
        // since Space would unpick it; one that offers neither action is passed over. If the first
        // row offers "집중에서 빼기" and the second "집중 선택", Space is sent once, on the second, and the
        // loop ends without another Down.
        for (int i = 0; i < 9 && wanted.size() < 2; ++i) {
            focused = probe({ u"focused"_qs }).toObject();
            const QJsonArray actions = focused.value(u"actions"_qs).toArray();
            if (actions.contains(u"집중 선택"_qs)) {
                key(u"space"_qs);
                QTRY_VERIFY(probe({ u"focused"_qs }).toObject().value(u"selected"_qs).toBool());
            }
            // `actions` was read before Space, so a row picked just now still shows "집중 선택" here;
            // both names therefore count.
            if (actions.contains(u"집중 선택"_qs) || actions.contains(u"집중에서 빼기"_qs))
                wanted << focused.value(u"name"_qs).toString();
            if (wanted.size() < 2) {
                key(u"Down"_qs);
                // Waits for the focus to move, or the same row could be counted twice. This needs
                // neighbouring rows to have different names.
                QTRY_VERIFY(
                    probe({ u"focused"_qs }).toObject().value(u"name"_qs) != focused.value(u"name"_qs));
            }
        }
        QCOMPARE(wanted.size(), 2);
        // Counted over the whole window, because rows the walk never reached may be selected as
        // well. With a third one picked further down, the session must have 3 items, not 2.
        int selected = 0;
        for (const QJsonValue &value : rows())
            selected += value.toObject().value(u"selected"_qs).toBool();

        key(u"Return"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(session().value(u"items"_qs).toArray().size(), selected, 20000);
    }
};

int main(int argc, char *argv[])
{
    // Checked first, so that a missing package is named instead of showing up as a timeout in some
    // slot.
    const QString missing = missingTools();
    if (!missing.isEmpty()) {
        qCritical("missing %s: run scripts/bootstrap", qPrintable(missing));
        return 1;
    }
    // The order of these objects matters in both directions. Display and bus come up before
    // anything connects to them, and destruction runs in reverse: the test with its application
    // goes first, then the accessibility launcher, then the bus and the display.
    XvfbSession display;
    PrivateSessionBus bus;
    QString why;
    if (!display.start(&why) || !bus.start(&why)) {
        qCritical("%s", qPrintable(why));
        return 1;
    }
    // Created before the accessibility bus is started, as waiting there needs an event loop. No
    // QApplication is needed: the windows belong to the launched process.
    QCoreApplication app(argc, argv);
    AccessibilityBus accessibility;
    if (!accessibility.start(&why)) {
        qCritical("%s", qPrintable(why));
        return 1;
    }
    TestAccessibilityEndToEnd test;
    // qExec() answers the number of failed checks, so the exit code is zero when the whole
    // scenario passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_AccessibilityEndToEnd.moc"
