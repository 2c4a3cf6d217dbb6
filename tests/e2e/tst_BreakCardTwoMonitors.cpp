// The break card and the overlay on a real X server with two monitors, against the local service.
#include "../tools/DovrikLocalHarness.h"
#include "XorgDummySession.h"
#include "menu/MenuController.h"
#include "panels/BreakPanelController.h"
#include "panels/BreakPanelView.h"
#include "panels/BreakReturnButton.h"
#include "panels/OverlayController.h"
#include "panels/OverlayLayout.h"
#include "platform/Defaults.h"
#include "platform/HUDPanel.h"
#include "platform/OverlayPanel.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

using namespace tavolet;
using namespace tavolet::test;

namespace {

// Puts the break card and the overlay in front of a real X server and judges them by the pixels it
// shows as well as by Qt's own state. main starts the two-monitor display before QApplication and
// leaves the reason in g_skipReason if that fails. initTestCase then begins a focus session with a
// break already running and builds one MenuController, which the slots share. They depend on their
// order: the first card test starts the controller, the unplugging test has to put the second
// monitor back, and the return button ends the break before the overlay is drawn in the same
// place.
QString g_skipReason;

bool isDark(const QColor &c)
{
    return c.red() < 40 && c.green() < 40 && c.blue() < 40;
}
// Matches the #808080 that initTestCase paints on the root window: red and blue may each differ
// from 128 by up to 19. Since isDark wants every channel below 40, no colour can pass both tests.
bool isBackground(const QColor &c)
{
    return qAbs(c.red() - 128) < 20 && qAbs(c.blue() - 128) < 20;
}
// Accepts a range, not one exact colour: green may run from 103 to 161, so (10, 132, 255) passes,
// while the grey desktop fails on red and blue.
bool isSystemBlue(const QColor &c)
{
    return c.red() < 40 && qAbs(c.green() - 132) < 30 && c.blue() > 220;
}

// Blocks until the tool has exited, or for 10 s. The output is trimmed so that a printed window id
// can be compared and turned into a number; a tool that fails to start gives an empty string.
QString xdotool(const QStringList &arguments)
{
    QProcess run;
    run.start(QStringLiteral("xdotool"), arguments);
    run.waitForFinished(10000);
    return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
}

} // namespace

class TestBreakCardTwoMonitors : public QObject
{
    Q_OBJECT

    XorgDummySession *m_display;
    DovrikLocal m_service;
    // Declared after m_service, so it is destroyed before the service it talks to. It stays null
    // when initTestCase skips.
    std::unique_ptr<MenuController> m_controller;

public:
    explicit TestBreakCardTwoMonitors(XorgDummySession *display)
        : m_display(display)
    { }

private:
    BreakPanelController *card() const { return m_controller->breakPanel(); }

    /// The whole virtual screen as the X server shows it.
    static QImage shot(const QString &name)
    {
        // Window 0 is the root window, which spans both monitors, so one grab from the primary
        // screen covers them. The size is fixed, so the area of an unplugged monitor is still part
        // of the image.
        const QImage image
            = QGuiApplication::primaryScreen()
                  ->grabWindow(0, 0, 0, 2 * XorgDummySession::monitorWidth, XorgDummySession::monitorHeight)
                  .toImage();
        // Saving is optional. A polling test calls this again and again with one name, so the file
        // that remains shows the last attempt.
        const QByteArray folder = qgetenv("TAVOLET_E2E_SHOTS");
        if (!folder.isEmpty())
            image.save(QString::fromLocal8Bit(folder) + u'/' + name + QStringLiteral(".png"));
        return image;
    }

    /// Whether a dark box of `size` sits exactly in the middle of monitor `index`: dark just inside
    /// its edges, the desktop just outside them.
    static bool boxCentredOn(const QImage &image, int index, QSize size)
    {
        // With 1280x800 monitors, index 1 gives the centre (1920, 400). A box 400 wide then covers
        // x 1720 to 2119.
        const QPoint c(XorgDummySession::monitorWidth * index + XorgDummySession::monitorWidth / 2,
            XorgDummySession::monitorHeight / 2);
        const int w = size.width() / 2;
        const int h = size.height() / 2;
        // The right and bottom offsets differ by one from the left and top ones because the last
        // pixel of the box is c + w - 1. In the 400-wide example the probes are 1726 and 2113
        // inside, 1714 and 2125 outside, each six pixels from the edge. A box shifted by up to
        // five pixels still passes; six fails.
        const QList<QPoint> inside { c + QPoint(-w + 6, 0), c + QPoint(w - 7, 0), c + QPoint(0, -h + 6),
            c + QPoint(0, h - 7) };
        const QList<QPoint> outside { c + QPoint(-w - 6, 0), c + QPoint(w + 5, 0), c + QPoint(0, -h - 6),
            c + QPoint(0, h + 5) };
        for (const QPoint &p : inside)
            if (!isDark(image.pixelColor(p)))
                return false;
        for (const QPoint &p : outside)
            if (!isBackground(image.pixelColor(p)))
                return false;
        return true;
    }

    /// Whether the screen shows a dark box of `size` in the middle of each of `monitors`.
    static bool drawnCentred(const QString &name, const QList<int> &monitors, QSize size)
    {
        // One grab serves all the monitors, so the answer describes a single moment.
        const QImage image = shot(name);
        return std::all_of(
            monitors.begin(), monitors.end(), [&](int index) { return boxCentredOn(image, index, size); });
    }

    // Compares by index: panel i has to be on screen i, in the order Qt lists the screens. An
    // alpha below 1 counts as not shown, because a card that is still fading in would blend with
    // the desktop and spoil the pixel checks.
    bool cardsShownOnEveryScreen() const
    {
        const QList<QScreen *> screens = QGuiApplication::screens();
        if (card()->panels().size() != screens.size())
            return false;
        for (int i = 0; i < screens.size(); ++i) {
            const HUDPanel *panel = card()->panels().at(i).panel;
            if (!panel || !panel->isVisible() || panel->alphaValue() < 1.0
                || panel->screen() != screens.at(i))
                return false;
        }
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase makes Qt Test skip the other slots too, so none of them runs
        // without a controller.
        if (!g_skipReason.isEmpty())
            QSKIP(qPrintable(g_skipReason));
        // isBackground relies on this colour; with another desktop the probes outside the box
        // would fail.
        QProcess::execute(QStringLiteral("xsetroot"), { u"-solid"_qs, u"#808080"_qs });
        m_service.seed();
        // The break belongs to a session, so the session is started first. Both exist before the
        // controller does, which therefore meets a break already in progress.
        QVERIFY(
            !m_service
                 .must(words("focus start"),
                     { { u"plannedMinutes"_qs, 60 },
                         { u"items"_qs,
                             QJsonArray { QJsonObject { { u"text"_qs, u"배포 체크리스트 정리"_qs } } } } },
                     { u"--operation-key"_qs, u"E2E-BREAK-1"_qs })
                 .isEmpty());
        // The reason given here is what the card's headline is compared with later.
        QVERIFY(!m_service.must(words("focus break start"), { { u"reason"_qs, u"meeting"_qs } }).isEmpty());

        CLIRunner::Environment environment;
        const QProcessEnvironment &service = m_service.environment();
        // The runner gets the same variables as m_service, so the controller and the test's own
        // queries reach the same service.
        for (const QString &key : service.keys())
            environment.insert(key, service.value(key));
        environment.insert(QStringLiteral("DOVRIK_CLI"), DovrikLocal::program());
        auto defaults = std::make_shared<Defaults>(m_service.home() + QStringLiteral("/defaults.conf"));
        m_controller = std::make_unique<MenuController>(CLIRunner(environment, {}, 30.0), defaults);
        m_controller->setHomePath(m_service.home());
    }

    void cleanupTestCase() { m_controller.reset(); }

    void qtSeesTwoMonitors()
    {
        const QList<QScreen *> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), 2);
        // Later tests read fixed pixels such as (640, 400) and (1920, 400), the middles of these
        // two rectangles.
        QCOMPARE(screens.at(0)->geometry(), QRect(0, 0, 1280, 800));
        QCOMPARE(screens.at(1)->geometry(), QRect(1280, 0, 1280, 800));
    }

    void breakShowsOneCardCentredOnEachMonitor()
    {
        m_controller->start();
        QTRY_VERIFY_WITH_TIMEOUT(cardsShownOnEveryScreen(), 10000);
        QCOMPARE(card()->content()->headline, u"☕ 회의"_qs);
        // Qt calling a panel visible and opaque does not mean the server has painted it yet, so
        // the pixels get a wait of their own.
        QTRY_VERIFY_WITH_TIMEOUT(
            drawnCentred(u"break-card-two-monitors"_qs, { 0, 1 }, BreakPanelView::cardSize), 5000);
        const QImage image = shot(u"break-card-two-monitors"_qs);
        for (int i = 0; i < 2; ++i) {
            const BreakReturnButton *button = card()->panels().at(i).view->button();
            // The image begins at (0, 0) of the virtual screen, so a global position is also a
            // pixel position in it, on the second monitor too.
            QVERIFY(isSystemBlue(image.pixelColor(button->mapToGlobal(button->rect().center()))));
        }
    }

    void unpluggingAMonitorLeavesOneCard()
    {
        QVERIFY(m_display->removeRightMonitor());
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::screens().size(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(cardsShownOnEveryScreen(), 5000);
        // The pixel at (1920, 400) was the middle of the removed monitor; grey there shows that
        // its card has gone from the X screen and not only from the controller's list.
        QTRY_VERIFY_WITH_TIMEOUT(drawnCentred(u"break-card-one-monitor"_qs, { 0 }, BreakPanelView::cardSize)
                && isBackground(shot(u"break-card-one-monitor"_qs).pixelColor(1280 + 640, 400)),
            5000);

        // The following tests use panel 1 and two screens, so the monitor has to come back here.
        QVERIFY(m_display->addRightMonitor());
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::screens().size(), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(cardsShownOnEveryScreen(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(
            drawnCentred(u"break-card-replugged"_qs, { 0, 1 }, BreakPanelView::cardSize), 5000);
    }

    void returnButtonEndsTheBreakWithoutTakingTheFocus()
    {
        // The person is typing somewhere else; the card must not take that away.
        QWidget editor;
        editor.setWindowTitle(u"editor"_qs);
        auto *field = new QLineEdit(&editor);
        (new QVBoxLayout(&editor))->addWidget(field);
        editor.setGeometry(40, 40, 320, 80);
        editor.show();
        editor.activateWindow();
        field->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        // Asks the X server through another process, so the focus check does not rest on Qt's view
        // alone.
        const QString focusedBefore = xdotool({ u"getwindowfocus"_qs });
        QCOMPARE(focusedBefore.toULongLong(), quint64(editor.winId()));

        // A QPointer turns null when its object is deleted, so these can show later that the
        // panels were destroyed, not merely dropped from the list.
        QList<QPointer<HUDPanel>> shown;
        for (const auto &c : card()->panels())
            shown << c.panel;
        QCOMPARE(shown.size(), 2);
        const BreakReturnButton *button = card()->panels().at(1).view->button();
        const QPoint target = button->mapToGlobal(button->rect().center());
        // The click travels through the X server as a user's would, so any change of focus it
        // causes really happens.
        xdotool({ u"mousemove"_qs, QString::number(target.x()), QString::number(target.y()), u"click"_qs,
            u"1"_qs });

        // The service is asked first: the break has to be over there, not just hidden on screen.
        QTRY_VERIFY_WITH_TIMEOUT(!m_service.status().session->activeBreak, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(card()->panels().isEmpty(), 10000);
        for (const auto &panel : shown)
            QTRY_VERIFY(!panel); // faded out, then gone
        QVERIFY(!card()->errorLine());
        // Focus is checked at three levels: Qt's active window, the field inside it, and the id
        // the X server reported before the click.
        QCOMPARE(QGuiApplication::focusWindow(), editor.windowHandle());
        QVERIFY(field->hasFocus());
        QCOMPARE(xdotool({ u"getwindowfocus"_qs }), focusedBefore);
        QTRY_VERIFY_WITH_TIMEOUT(isBackground(shot(u"break-ended"_qs).pixelColor(640, 400))
                && isBackground(shot(u"break-ended"_qs).pixelColor(1920, 400)),
            5000);
    }

    void overlayShowsOnEachMonitor()
    {
        m_controller->overlay()->show(u"집중 시간이 끝났어요. 잘하셨어요!"_qs);
        // Read without waiting, so show() has to create the panels before it returns.
        const QList<OverlayPanel *> panels = m_controller->overlay()->panels();
        QCOMPARE(panels.size(), 2);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(panels.at(i)->screen(), QGuiApplication::screens().at(i));
        const QSize band(int(OverlayLayout::panelSize.width), int(OverlayLayout::panelSize.height));
        // Within the second the message stays up.
        QTRY_VERIFY_WITH_TIMEOUT(drawnCentred(u"overlay-two-monitors"_qs, { 0, 1 }, band), 900);
        // Nothing here closes the overlay; it has to take itself down.
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->overlay()->panels().isEmpty(), 5000);
    }
};

int main(int argc, char *argv[])
{
    // Missing tools fail the run with exit code 1, whereas a display that does not start only
    // skips the tests.
    if (const QString missing = XorgDummySession::missingTools(); !missing.isEmpty()) {
        qCritical("%s", qPrintable(missing));
        return 1;
    }
    // Declared before the application, so the X server outlives Qt's connection to it.
    XorgDummySession display;
    if (display.start(&g_skipReason)) {
        // QApplication picks its platform plugin when it is constructed, so the variable has to be
        // set before that.
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen"); // only to report the skip
    }
    QApplication app(argc, argv);
    // Cards, editor and overlay come and go during the run; closing the last window must not ask
    // the application to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    TestBreakCardTwoMonitors test(&display);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_BreakCardTwoMonitors.moc"
