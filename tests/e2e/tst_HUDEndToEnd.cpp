// The floating ring and its popover on a real X display with a compositor and a tray host,
// against dovrik-local: placement, clicks, drags, the confirmation, Escape, outside clicks,
// click-through and the ring's own menu without a tray host.
#include "LocalService.h"
#include "XvfbSession.h"
#include "hud/HUDActionButton.h"
#include "hud/HUDController.h"
#include "hud/HUDPlacement.h"
#include "hud/HUDView.h"
#include "menu/HUDHookup.h"
#include "menu/MenuController.h"
#include "platform/Defaults.h"
#include "platform/EscapeHotKey.h"
#include "platform/HUDPanel.h"
#include "platform/X11Connection.h"

#include <QAction>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <xcb/xcb.h>

using namespace tavolet;

namespace {

// Plays the user with xdotool, waiting for each command to exit, and checks the outcome in the
// controller, on the screen and in the service's answers. The slots share one controller and one
// focus session that initTestCase starts, and they run in order. Those that open the popover close
// it again, and the drag leaves the ring elsewhere, so later clicks compute its position afresh.
// Ending the session and then stopping the tray come last because nothing restores either. A
// second X client, ForeignWindow, shows where presses really land.
void xdotool(const QStringList &arguments)
{
    QProcess::execute(QStringLiteral("xdotool"), arguments);
}

// Moves and presses in one command. Button 1 is the left button and 3 the right; X reports wheel
// steps as presses of buttons 4 and 5.
void click(QPoint at, int button = 1)
{
    xdotool({ u"mousemove"_qs, QString::number(at.x()), QString::number(at.y()), u"click"_qs,
        QString::number(button) });
}

/// A window of another X client, that counts the presses it receives.
class ForeignWindow
{
public:
    // Opens its own connection, so the server treats the window as another client's although it
    // lives in this process.
    explicit ForeignWindow(QRect where)
        : m_c(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_window = xcb_generate_id(m_c);
        // xcb reads the values in the order of the mask bits, not by name: background,
        // override-redirect, event mask. Override-redirect keeps a window manager from moving the
        // window, so it stays at the given coordinates.
        const uint32_t values[] = { screen->white_pixel, 1, XCB_EVENT_MASK_BUTTON_PRESS };
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, int16_t(where.x()),
            int16_t(where.y()), uint16_t(where.width()), uint16_t(where.height()), 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
            XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(m_c, m_window);
        // xcb buffers requests; without the flush the window might not appear before the test
        // clicks on it.
        xcb_flush(m_c);
    }
    // Closing the connection makes the server destroy the window, so it cannot catch clicks in the
    // next test.
    ~ForeignWindow() { xcb_disconnect(m_c); }

    /// Lowers the window below every other one.
    void lower()
    {
        const uint32_t below = XCB_STACK_MODE_BELOW;
        xcb_configure_window(m_c, m_window, XCB_CONFIG_WINDOW_STACK_MODE, &below);
        xcb_flush(m_c);
    }

    // Drains the waiting events and returns the total since construction, so QTRY_COMPARE can poll
    // it repeatedly without losing or recounting a press.
    int presses()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
            // The top bit only marks events sent by another client, so it is masked off before the
            // type is compared.
            if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS)
                ++m_presses;
            free(event);
        }
        return m_presses;
    }

private:
    xcb_connection_t *m_c;
    xcb_window_t m_window = 0;
    int m_presses = 0;
};

} // namespace

class TestHUDEndToEnd : public QObject
{
    Q_OBJECT

    XvfbSession *m_display = nullptr;
    QTemporaryDir m_dir;
    // Its initialiser uses m_dir, which therefore has to be declared first; that order also
    // removes the directory only after the service object is gone.
    LocalService m_service { m_dir.filePath(u"dovrik.db"_qs), m_dir.filePath(u"home"_qs) };
    QProcess m_compositor;
    std::unique_ptr<MenuController> m_controller;

    QJsonObject service(const QStringList &arguments) { return m_service.answer(arguments); }

    // The service answers null when no session runs. If the key were missing, value() would give
    // undefined, for which isNull() is false, so a failed query is not taken for a finished
    // session.
    QJsonValue session()
    {
        return service({ u"focus"_qs, u"status"_qs, u"--json-data"_qs, u"{}"_qs }).value(u"session"_qs);
    }

    // Uses the same defaults file each time, which is how a second controller finds the ring
    // position the first one stored. Reset the old controller before calling it again.
    void startController()
    {
        const CLIRunner::Environment environment = m_service.runnerEnvironment();
        auto defaults = std::make_shared<Defaults>(m_dir.filePath(QStringLiteral("defaults.conf")));
        m_controller = std::make_unique<MenuController>(CLIRunner(environment, {}, 30.0), defaults);
        m_controller->setHomePath(m_dir.filePath(QStringLiteral("home")));
        m_controller->start();
    }

    HUDController *hud() const { return m_controller->hud()->hud(); }
    QPoint ringCentre() const
    {
        const QRect panel = hud()->ringPanel()->geometry();
        // For the panel at (1180, 12), 88 wide, QRect::center() rounds x down to 1223, so the
        // extra 1 gives 1224, which is 44 from the left. Ten below the top is the middle of the
        // ring, not of the whole panel.
        return { panel.center().x() + 1, panel.top() + 10 };
    }
    // An index without a button gives (0, 0) instead of a null access; the click then misses and
    // the following check fails.
    QPoint buttonCentre(int index) const
    {
        HUDActionButton *button = hud()->view()->buttons().value(index);
        return button ? button->mapToGlobal(button->rect().center()) : QPoint();
    }

public:
    explicit TestHUDEndToEnd(XvfbSession *display)
        : m_display(display)
    { }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QFile::exists(LocalService::binary()));
        m_compositor.start(QStringLiteral("xcompmgr"), {});
        QVERIFY2(m_compositor.waitForStarted(3000), "xcompmgr (scripts/bootstrap installs it)");
        QVERIFY(!service({ u"admin"_qs, u"seed"_qs }).isEmpty());
        QVERIFY(service({ u"focus"_qs, u"start"_qs, u"--json-data"_qs,
                            uR"({"plannedMinutes":60,"items":[{"text":"배포 체크리스트 정리"}]})"_qs,
                            u"--operation-key"_qs, u"HUD-E2E-1"_qs })
                    .contains(u"session"_qs));
        // Advances the service's clock, so the controller starts with 12 of the 60 planned minutes
        // gone and no real waiting.
        service({ u"admin"_qs, u"clock"_qs, u"advance"_qs, u"--json-data"_qs, u"{\"minutes\":12}"_qs });
        QTest::qWait(300);
        startController();
    }

    void cleanupTestCase()
    {
        // The controller goes first, while the compositor and the service's files are still there.
        m_controller.reset();
        m_compositor.terminate();
        m_compositor.waitForFinished(2000);
    }

    void ringAppearsAtItsDefaultPlace()
    {
        QTRY_VERIFY_WITH_TIMEOUT(hud()->ringPanel()->isVisible(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(hud()->ringPanel()->size() == QSize(88, 42), 10000);
        // The panel's top-right corner 12 points inside the screen's: 1280 − 12 − 88, 12.
        QCOMPARE(hud()->ringPanel()->geometry().topLeft(), QPoint(1180, 12));
        QTest::qWait(300);
        // Grabs just the panel's rectangle, so positions in the image are positions within the
        // panel.
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, 1180, 12, 88, 42).toImage();
        int coloured = 0;
        // Scans the 20x20 square around (44, 10), the point ringCentre() clicks. More than 40 of
        // its 400 pixels have to be strongly coloured.
        for (int y = 0; y < 20; ++y)
            for (int x = 34; x < 54; ++x) {
                const QColor c = shot.pixelColor(x, y);
                coloured += c.saturation() > 120 ? 1 : 0;
            }
        QVERIFY2(coloured > 40, "the gradient arc is on screen");
    }

    void clickOpensAndEscapeCloses()
    {
        click(ringCentre());
        QTRY_VERIFY(hud()->isPopoverOpen());
        QTRY_VERIFY(hud()->popover()->isVisible());
        // The ring sits 12 pixels from the right edge, so the popover has its room on the left.
        QCOMPARE(hud()->popoverSide(), PopoverPlacement::Side::left);
        // Escape is sent only once the hot key is registered; an earlier key press would not reach
        // it.
        QTRY_VERIFY(hud()->escapeKey() && hud()->escapeKey()->isRegistered());
        xdotool({ u"key"_qs, u"Escape"_qs });
        QTRY_VERIFY(!hud()->isPopoverOpen());
        QTRY_VERIFY(!hud()->popover()->isVisible());
    }

    void clickOnAnotherWindowCloses()
    {
        ForeignWindow other(QRect(100, 300, 200, 200));
        QTest::qWait(200);
        click(ringCentre());
        QTRY_VERIFY(hud()->isPopoverOpen());
        QTest::qWait(300);
        // The middle of the other window. The press has to do two things: close the popover and
        // still arrive at the window it was aimed at.
        click(QPoint(200, 400));
        QTRY_VERIFY(!hud()->isPopoverOpen());
        QTRY_COMPARE(other.presses(), 1);
    }

    void wheelOverAnotherWindowKeepsItOpen()
    {
        ForeignWindow other(QRect(100, 300, 200, 200));
        QTest::qWait(200);
        click(ringCentre());
        QTRY_VERIFY(hud()->isPopoverOpen());
        QTest::qWait(300);
        click(QPoint(200, 400), 4);
        click(QPoint(200, 400), 5);
        QTRY_COMPARE(other.presses(), 2); // the wheel reached the other window
        // Whatever the server sent us before this answer has been read by now.
        xcb_connection_t *c = X11Connection::get();
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        // The events read by the round trip still have to be handled; this runs the event loop, so
        // the popover is not found open merely because the check came too early.
        QTest::qWait(300);
        QVERIFY(hud()->isPopoverOpen());
        click(QPoint(200, 400));
        QTRY_VERIFY(!hud()->isPopoverOpen());
        // Two wheel steps and the click that closed the popover.
        QTRY_COMPARE(other.presses(), 3);
    }

    void transparentCornerLetsClicksThrough()
    {
        const QRect panel = hud()->ringPanel()->geometry();
        // Reaches beyond the panel on every side: for a panel at (1180, 12) it begins at (1160,
        // 7). Lowered beneath the ring, it gets a press only if the panel lets that press through.
        ForeignWindow below(panel.adjusted(-20, -5, 20, 20));
        below.lower();
        QTest::qWait(300);
        click(panel.topLeft() + QPoint(2, 2));
        QTRY_COMPARE(below.presses(), 1);
        QVERIFY(!hud()->isPopoverOpen());
    }

    void dragMovesTheRingAndTheRestartKeepsIt()
    {
        const QPoint from = ringCentre();
        xdotool({ u"mousemove"_qs, QString::number(from.x()), QString::number(from.y()), u"mousedown"_qs,
            u"1"_qs });
        // Five moves of 60 left and 50 down make 300 and 250 in all. The pauses let the
        // application see a drag in steps instead of one jump.
        for (int step = 1; step <= 5; ++step) {
            QTest::qWait(60);
            xdotool({ u"mousemove"_qs, QString::number(from.x() - step * 60),
                QString::number(from.y() + step * 50) });
        }
        QTest::qWait(100);
        xdotool({ u"mouseup"_qs, u"1"_qs });
        QTRY_COMPARE(hud()->ringPanel()->geometry().topLeft(), QPoint(1180 - 300, 12 + 250));
        QVERIFY(!hud()->isPopoverOpen());
        const std::optional<CGPoint> stored
            = HUDPlacement::decode(m_controller->hudDefaults()->value(HUDController::originKey));
        QVERIFY(stored);
        // The stored point counts y from the bottom of the screen, and its x is that of the ring,
        // which begins 34 into the panel: 1180 + 34 - 300 = 914, and 800 - 12 - 250 = 538.
        QCOMPARE(*stored, (CGPoint { 1214 - 300, 800 - 12 - 250 }));

        // The old controller has to be gone before a new one reads the same defaults file; this
        // stands in for a restart.
        m_controller.reset();
        QTest::qWait(200);
        startController();
        QTRY_VERIFY_WITH_TIMEOUT(hud()->ringPanel()->isVisible(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(hud()->ringPanel()->size() == QSize(88, 42), 10000);
        QCOMPARE(hud()->ringPanel()->geometry().topLeft(), QPoint(1180 - 300, 12 + 250));
    }

    void finishTwiceEndsTheSession()
    {
        QVERIFY(session().isObject());
        click(ringCentre());
        QTRY_VERIFY(hud()->isPopoverOpen());
        QTest::qWait(600); // the opening spring
        click(buttonCentre(4));
        // The first click only arms the button. The text is fetched through the view again, as is
        // the position for the second click, because the row changes when it is armed.
        QTRY_COMPARE(hud()->view()->buttons().value(4)->text(), HUDConfirm::armedTitle);
        QTest::qWait(200); // the new row is laid out
        click(buttonCentre(4)); // well within the three seconds
        QTRY_VERIFY_WITH_TIMEOUT(session().isNull(), 10000);
        QTRY_VERIFY(!hud()->isPopoverOpen());
    }

    void withoutATrayTheRingOpensTheMenu()
    {
        m_display->stopTray();
        // The controller has to notice the tray's disappearance by itself, hence the long wait.
        QTRY_VERIFY_WITH_TIMEOUT(hud()->isAlwaysShown(), 15000);
        hud()->setShown(false); // the stored choice no longer hides the only way in
        QVERIFY(hud()->ringPanel()->isVisible());
        click(ringCentre(), 3);
        QTRY_VERIFY(m_controller->menu()->isVisible());
        QStringList titles;
        for (QAction *item : m_controller->menu()->actions())
            titles << item->text();
        QVERIFY(titles.contains(u"링 보이기"_qs));
        QVERIFY(titles.contains(u"종료"_qs));
        // Closes the menu again, since an open popup would hold on to the input.
        xdotool({ u"key"_qs, u"Escape"_qs });
        QTRY_VERIFY(!m_controller->menu()->isVisible());
    }
};

int main(int argc, char *argv[])
{
    return runOnPrivateDisplay<TestHUDEndToEnd>(argc, argv);
}

#include "tst_HUDEndToEnd.moc"
