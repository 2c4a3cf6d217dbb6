// The panel menu as GNOME Shell draws it (its AppIndicator extension is the StatusNotifierItem
// host): the application against the local service, the menu opened by a click on the panel item,
// read back through org.gnome.Shell.Eval. Runs inside tests/support/gnome-shell-session; saves a
// picture of the open menu when TAVOLET_SHOTS_DIR names a folder.
#include "../e2e/LocalService.h"
#include "GnomeShell.h"
#include "AppDelegate.h"
#include "menu/MenuController.h"
#include "menu/StatusMenu.h"
#include "platform/Defaults.h"
#include "platform/StatusItem.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace tavolet;

namespace {

/// Finds our item in the top bar and the entries of the menu the shell built from our dbusmenu.
const QString prelude = QStringLiteral(R"(
const tavolet = Object.values(Main.panel.statusArea)
    .find(b => b._indicator && b._indicator.id === 'com.tavolet.Tavolet');
const entries = menu => menu ? menu._getMenuItems() : [];
const entry = (menu, text) => entries(menu).find(i => i.label && i.label.text === text);
const centre = a => {
    const [x, y] = a.get_transformed_position();
    const [w, h] = a.get_transformed_size();
    return [Math.round(x + w / 2), Math.round(y + h / 2)];
};
// Menus slide and fade in, submenus grow, a new panel item is laid out a frame late: an actor is
// only clicked once nothing about it or its parents still moves.
const moving = ['opacity', 'translation-x', 'translation-y', 'scale-x', 'scale-y', 'x', 'y', 'width', 'height'];
const still = actor => {
    for (let a = actor; a && a !== global.stage; a = a.get_parent()) {
        if (!a.has_allocation() || moving.some(p => a.get_transition(p)))
            return false;
    }
    return true;
};
const target = actor => actor && actor.visible && still(actor) ? centre(actor) : null;
const breakItem = () => tavolet && entry(tavolet.menu, '휴식');
const restroom = () => breakItem() && entry(breakItem().menu, '화장실');
const labelAt = ([x, y]) => {
    let actor = global.stage.get_actor_at_pos(imports.gi.Clutter.PickMode.REACTIVE, x, y);
    while (actor && !(actor instanceof imports.ui.popupMenu.PopupBaseMenuItem))
        actor = actor.get_parent();
    return actor && actor.label ? actor.label.text : null;
};
)");

} // namespace

class TestPanelMenuUnderGnome : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    LocalService m_service { m_dir.filePath(u"dovrik.db"_qs) };
    std::unique_ptr<AppDelegate> m_app;

    MenuController *controller() const { return m_app->menuController(); }

    QJsonObject session() const
    {
        return m_service.answer({ u"focus"_qs, u"status"_qs, u"--json-data"_qs, u"{}"_qs })
            .value(u"session"_qs)
            .toObject();
    }

    void service(const QString &words, const QString &input = {})
    {
        QStringList arguments = words.split(u' ');
        if (!input.isEmpty())
            arguments << u"--json-data"_qs << input;
        QVERIFY2(m_service.run(arguments), qPrintable(words));
    }

    /// The value of a JavaScript expression evaluated in the shell (after the prelude).
    static QJsonValue shell(const QString &expression)
    {
        const QJsonValue value = GnomeShell::eval(u"(() => {"_qs + prelude + u"return "_qs + expression + u"; })()"_qs);
        if (value.isNull())
            qWarning() << "shell:" << expression;
        return value;
    }

    static QPoint point(const QJsonValue &value)
    {
        const QJsonArray xy = value.toArray();
        return xy.size() == 2 ? QPoint(xy.at(0).toInt(), xy.at(1).toInt()) : QPoint(-1, -1);
    }

    /// Where `actor` (an expression of the prelude) is, once it is shown and at rest.
    static void waitForTarget(const QString &actor, QPoint *at)
    {
        QJsonValue found;
        QTRY_VERIFY2_WITH_TIMEOUT(
            !(found = shell(u"target("_qs + actor + u")"_qs)).isNull(), qPrintable(actor), 10000);
        *at = point(found);
    }

    static void pointer(const QPoint &at, bool click)
    {
        QStringList arguments { u"mousemove"_qs, QString::number(at.x()), QString::number(at.y()) };
        if (click)
            arguments << u"click"_qs << u"1"_qs;
        QCOMPARE(QProcess::execute(u"xdotool"_qs, arguments), 0);
    }

    /// A status read with the service's state as it is now; waits until it has been applied.
    void readAndWaitFor(const std::function<bool(const FocusStatus::Session &)> &applied)
    {
        controller()->refresh();
        QTRY_VERIFY_WITH_TIMEOUT(!controller()->readInFlight() && controller()->status()
                && controller()->status()->session && applied(*controller()->status()->session),
            20000);
    }

    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TAVOLET_SHOTS_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0);
        QVERIFY(picture.save(QDir(folder).filePath(name + u".png"_qs)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(qEnvironmentVariableIsSet("GNOME_SESSION_WORK"),
            "run through tests/support/gnome-shell-session (ctest does)");
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFile::exists(LocalService::binary()), "dovrik-local is built with the tests");
        service(u"admin seed"_qs);
        QVERIFY(!m_service
                     .answer({ u"focus"_qs, u"start"_qs, u"--json-data"_qs,
                         uR"({"plannedMinutes":60,"items":[{"text":"배포 체크리스트 정리"}]})"_qs,
                         u"--operation-key"_qs, u"GNOME-1"_qs })
                     .isEmpty());
        service(u"admin clock advance"_qs, u"{\"minutes\":12}"_qs);

        // Started as the application starts, with the service as its tool.
        qputenv("DOVRIK_LOCAL_DB", m_dir.filePath(u"dovrik.db"_qs).toUtf8());
        qputenv("DOVRIK_CLI", LocalService::binary().toUtf8());
        auto defaults = std::make_shared<Defaults>(m_dir.filePath(u"defaults.conf"_qs));
        m_app = std::make_unique<AppDelegate>(std::nullopt, defaults);
        m_app->applicationDidFinishLaunching();
        QTRY_VERIFY_WITH_TIMEOUT(controller()->status() && controller()->status()->session, 20000);
        // In place in the top bar, with the title beside the icon.
        const auto shownLabel
            = [] { return shell(u"tavolet && tavolet._label ? tavolet._label.text : ''"_qs).toString(); };
        QTRY_VERIFY_WITH_TIMEOUT(shownLabel() == controller()->statusItem()->title(), 30000);
    }

    void cleanupTestCase() { m_app.reset(); }

    // GNOME Shell rebuilds what it shows on a new layout and closes an open submenu: the reads
    // the application makes while the user is in the menu must keep every entry where it is.
    void breakSubmenuStaysOpenAcrossReads()
    {
        QPoint at;
        waitForTarget(u"tavolet"_qs, &at);
        pointer(at, true);
        QTRY_VERIFY_WITH_TIMEOUT(shell(u"tavolet.menu.isOpen"_qs).toBool(), 10000);
        waitForTarget(u"breakItem()"_qs, &at);
        pointer(at, true);
        QTRY_VERIFY_WITH_TIMEOUT(shell(u"breakItem().menu.isOpen"_qs).toBool(), 10000);
        // The pointer rests on "화장실" while the reads come in.
        QPoint restroom;
        waitForTarget(u"restroom()"_qs, &restroom);
        pointer(restroom, false);

        const auto header = [this] { return controller()->statusMenu()->headerItem()->text(); };
        const auto shownHeader = [] { return shell(u"entries(tavolet.menu)[0].label.text"_qs).toString(); };
        for (int read = 0; read < 3; ++read) {
            const FocusStatus::Session before = *controller()->status()->session;
            if (read == 1) {
                service(u"focus extend"_qs, u"{\"minutes\":30}"_qs);
                readAndWaitFor([&](const FocusStatus::Session &now) {
                    return now.plannedMinutes == before.plannedMinutes + 30;
                });
            } else {
                service(u"admin clock advance"_qs, u"{\"minutes\":2}"_qs);
                readAndWaitFor([&](const FocusStatus::Session &now) {
                    return now.workedSeconds >= before.workedSeconds + 120;
                });
            }
            // The shell has taken the read's changes (the first line carries the new title).
            QTRY_VERIFY_WITH_TIMEOUT(shownHeader() == header(), 10000);
            QVERIFY2(
                shell(u"breakItem().menu.isOpen"_qs).toBool(), qPrintable(u"after read %1"_qs.arg(read + 1)));
        }
        QVERIFY(shell(u"tavolet.menu.isOpen"_qs).toBool());
        shot(u"gnome-break-submenu"_qs);
        const QString under = u"labelAt([%1, %2])"_qs.arg(restroom.x()).arg(restroom.y());
        QCOMPARE(shell(under).toString(), u"화장실"_qs);

        // Where the pointer rests, "화장실" still is: the click starts that break.
        pointer(restroom, true);
        QTRY_COMPARE_WITH_TIMEOUT(
            session().value(u"activeBreak"_qs).toObject().value(u"reason"_qs).toString(), u"restroom"_qs,
            15000);
        QTRY_VERIFY_WITH_TIMEOUT(controller()->status()->session->activeBreak, 15000);
        QCOMPARE(session().value(u"plannedMinutes"_qs).toInt(), 90); // nothing else was chosen
    }
};

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TestPanelMenuUnderGnome test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PanelMenuUnderGnome.moc"
