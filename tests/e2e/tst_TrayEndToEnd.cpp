// The application against the local service, on a real X display with a tray host.
#include "LocalService.h"
#include "XvfbSession.h"
#include "menu/MenuController.h"
#include "panels/OverlayController.h"
#include "platform/Defaults.h"
#include "platform/OverlayPanel.h"
#include "platform/StatusItem.h"

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

using namespace tavolet;

// Clicks at real screen coordinates through xdotool and judges the outcome twice, in the
// controller's own state and by asking the service separately. The slots share one service, one
// focus session and one controller, and Qt Test runs them in declaration order. A 60-minute
// session starts and the service clock moves on 12 minutes; the menu then extends it to 90, and
// the last slot jumps past that end. Each step builds on the one before.
class TestTrayEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir because its initialiser needs the directory's path; destruction runs in
    // reverse, so the directory outlives the service.
    LocalService m_service { m_dir.filePath(u"dovrik.db"_qs), m_dir.filePath(u"home"_qs) };
    std::unique_ptr<MenuController> m_controller;

    QJsonObject service(const QStringList &arguments) { return m_service.answer(arguments); }

    // Asks the service on each call, so it can be polled without relying on what the controller
    // has fetched. A null session gives an empty object, whose numbers read as 0.
    QJsonObject session()
    {
        return service({ u"focus"_qs, u"status"_qs, u"--json-data"_qs, u"{}"_qs })
            .value(u"session"_qs)
            .toObject();
    }

    // Blocks until xdotool exits and ignores its result; the application sees the click only once
    // its event loop runs, so callers must wait for the effect.
    static void click(const QPoint &global)
    {
        QProcess::execute(QStringLiteral("xdotool"),
            { u"mousemove"_qs, QString::number(global.x()), QString::number(global.y()), u"click"_qs,
                u"1"_qs });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFile::exists(LocalService::binary()), "dovrik-local is built with the tests");
        QVERIFY(!service({ u"admin"_qs, u"seed"_qs }).isEmpty());
        const QJsonObject started = service({ u"focus"_qs, u"start"_qs, u"--json-data"_qs,
            uR"({"plannedMinutes":60,"items":[{"text":"배포 체크리스트 정리"},{"text":"리뷰 코멘트 반영"}]})"_qs,
            u"--operation-key"_qs, u"E2E-1"_qs });
        QVERIFY(started.contains(u"session"_qs));
        // Advanced after the start, so the 12 minutes count towards the session.
        service({ u"admin"_qs, u"clock"_qs, u"advance"_qs, u"--json-data"_qs, u"{\"minutes\":12}"_qs });

        const CLIRunner::Environment environment = m_service.runnerEnvironment();
        auto defaults = std::make_shared<Defaults>(m_dir.filePath(QStringLiteral("defaults.conf")));
        m_controller = std::make_unique<MenuController>(CLIRunner(environment, {}, 30.0), defaults);
        m_controller->setHomePath(m_dir.filePath(QStringLiteral("home")));
        m_controller->start();
    }

    void cleanupTestCase() { m_controller.reset(); }

    void trayShowsTheSession()
    {
        QSystemTrayIcon *tray = m_controller->statusItem()->trayIcon();
        QVERIFY(tray);
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 5000);
        QTRY_VERIFY(m_controller->status().has_value());
        // 60 - 12 leaves 48 minutes, 80%. Seconds pass before the tool tip is read: 47:30 left is
        // 79.2%, hence the later pairs.
        QTRY_VERIFY(tray->toolTip().startsWith(u"● 0:48 · 80%"_qs)
            || tray->toolTip().startsWith(u"● 0:47 · 80%"_qs)
            || tray->toolTip().startsWith(u"● 0:47 · 79%"_qs));
        QTRY_VERIFY_WITH_TIMEOUT(tray->geometry().isValid() && !tray->geometry().isEmpty(), 5000);

        // The icon is drawn: the working arc's colour is on screen where the tray put it (the tray
        // host repaints the icon in its own time, so look until it has).
        const auto arcShown = [tray] {
            // Read anew on each try, since the tray may still move the icon.
            const QRect where = tray->geometry();
            const QImage shot = QGuiApplication::primaryScreen()
                                    ->grabWindow(0, where.x(), where.y(), where.width(), where.height())
                                    .toImage();
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    // Grey and white fail because their red and green rise with the blue: (200,
                    // 200, 200) is rejected, (60, 120, 220) accepted. One such pixel is enough.
                    if (c.blue() > 150 && c.red() < 150 && c.green() < 150)
                        return true;
                }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(arcShown(), 5000);
    }

    void menuOpensWithTheItemsAndExtends()
    {
        QSystemTrayIcon *tray = m_controller->statusItem()->trayIcon();
        QMenu *menu = m_controller->menu();
        click(tray->geometry().center());
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 5000);
        QStringList titles;
        QAction *extend = nullptr;
        for (QAction *item : menu->actions()) {
            titles << item->text();
            if (item->text() == u"30분 연장"_qs)
                extend = item;
        }
        QVERIFY(titles.contains(u"배포 체크리스트 정리"_qs));
        QVERIFY(titles.contains(u"리뷰 코멘트 반영"_qs));
        // Stops here before a null action reaches actionGeometry().
        QVERIFY(extend);

        const QPoint target = menu->mapToGlobal(menu->actionGeometry(extend).center());
        QProcess::execute(QStringLiteral("xdotool"),
            { u"mousemove"_qs, QString::number(target.x()), QString::number(target.y()) });
        // Keeps the event loop running so the menu handles the pointer's arrival before the press.
        QTest::qWait(300);
        click(target);
        // The service must hold 60 + 30 first; the controller's copy may follow later.
        QTRY_COMPARE_WITH_TIMEOUT(session().value(u"plannedMinutes"_qs).toInt(), 90, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_controller->status()->session->plannedMinutes, 90, 10000);
        QVERIFY(!menu->isVisible());
    }

    void overlayAppearsAfterTheEnd()
    {
        const qint64 worked = session().value(u"workedSeconds"_qs).toInteger();
        // With 720 seconds worked this is 5400 - 720 + 3 = 4683, just past the end. It relies on
        // the extension to 90 minutes.
        const qint64 toEnd = 90 * 60 - worked + 3;
        service({ u"admin"_qs, u"clock"_qs, u"advance"_qs, u"--json-data"_qs,
            QStringLiteral("{\"seconds\":%1}").arg(toEnd) });
        m_controller->refresh();
        QTRY_VERIFY_WITH_TIMEOUT(!m_controller->overlay()->panels().isEmpty(), 10000);
        // No events are processed from here to the tool tip check, so the panels cannot fade away
        // in between.
        const QList<OverlayPanel *> panels = m_controller->overlay()->panels();
        QCOMPARE(panels.size(), QGuiApplication::screens().size());
        QVERIFY(panels.first()->isVisible());
        QVERIFY(!panels.first()->message().isEmpty());
        QVERIFY(m_controller->statusItem()->trayIcon()->toolTip().contains(u"초과"_qs)
            || m_controller->statusItem()->trayIcon()->toolTip().startsWith(u"● 0:00"_qs));
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->overlay()->panels().isEmpty(), 5000); // faded after 1.3 s
    }
};

int main(int argc, char *argv[])
{
    return runOnPrivateDisplay<TestTrayEndToEnd>(argc, argv);
}

#include "tst_TrayEndToEnd.moc"
