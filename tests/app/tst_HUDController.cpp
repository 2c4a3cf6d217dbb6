// The HUD controller offscreen: ring placement and moves, the popover, the two-press confirmation,
// the error line and the memo prompt. Platform services are inert here; the clock is injected.
#include "../core/HUDStatusFixture.h"
#include "OffscreenScreens.h"
#include "hud/HUDActionButton.h"
#include "hud/HUDController.h"
#include "hud/HUDLabel.h"
#include "hud/HUDMemoView.h"
#include "hud/HUDPlacement.h"
#include "hud/HUDView.h"
#include "hud/PopoverContainer.h"
#include "hud/RingLayout.h"
#include "hud/RingPanelView.h"
#include "hud/RingView.h"
#include "panels/BreakPanelModel.h"
#include "platform/Defaults.h"
#include "platform/GlobalClickMonitor.h"
#include "platform/HUDPanel.h"
#include "platform/ReduceMotion.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace tavolet;
using namespace HUDStatusFixture;

namespace {

HUDController::Input working(double secondsLater = 0)
{
    return { status(true, session(60, 12 * 60, { u"고객 전화"_qs })), std::nullopt, std::nullopt,
        u"● 0:48"_qs, at(secondsLater), AuthState::Phase::signedIn };
}

HUDController::Input idle()
{
    return { status(true), std::nullopt, std::nullopt, u"○"_qs, at(0), AuthState::Phase::signedIn };
}

QString buttonTitle(HUDController &hud, int index)
{
    return hud.view()->buttons().value(index) ? hud.view()->buttons().value(index)->text() : QString();
}

} // namespace

class TestHUDController : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::shared_ptr<Defaults> m_defaults;
    std::unique_ptr<HUDController> m_hud;
    QList<MenuCommand> m_sent;
    Instant m_now;
    bool m_leftDown = false;
    int m_run = 0;

    CGPoint ringTopLeft() const
    {
        return RingLayout::ringTopLeft(m_hud->ringPanelFrame(), m_hud->ringView()->pillShown());
    }

    /// Presses at the ring's centre, moves by `distance` points to the right and releases.
    void pressAndMove(int distance)
    {
        RingPanelView *view = m_hud->ringView();
        const QPoint centre = view->ringView()->geometry().center() + QPoint(1, 1);
        m_leftDown = true;
        QTest::mousePress(view, Qt::LeftButton, {}, centre);
        QTest::mouseMove(view, centre + QPoint(distance, 0));
        if (distance >= 3)
            QTest::mouseMove(view, centre + QPoint(distance + 40, -30));
        m_leftDown = false;
        QTest::mouseRelease(view, Qt::LeftButton, {}, view->mapFromGlobal(QCursor::pos()));
    }

private Q_SLOTS:
    void initTestCase() { ReduceMotion::setOverride(true); }

    void init()
    {
        m_defaults = std::make_shared<Defaults>(m_dir.filePath(QStringLiteral("hud-%1.conf").arg(++m_run)));
        m_sent.clear();
        m_now = at(0);
        m_hud
            = std::make_unique<HUDController>(m_defaults, [this](const MenuCommand &c) { m_sent.append(c); });
        m_hud->setClock([this] { return m_now; });
        m_hud->setLeftButtonPressed([this] { return m_leftDown; });
    }

    void cleanup() { m_hud.reset(); }

    void hidingWhileOpenClosesBothAndShowingRestores()
    {
        m_defaults->setValue(HUDController::originKey, QVariantList { 300.0, 400.0 });
        m_hud->update(working());
        QVERIFY(m_hud->ringPanel()->isVisible());
        QCOMPARE(ringTopLeft(), (CGPoint { 300, 400 }));
        m_hud->showPopover();
        QVERIFY(m_hud->popover()->isVisible());

        m_hud->setShown(false);
        QVERIFY(!m_hud->isShown());
        QVERIFY(!m_hud->isPopoverOpen());
        QVERIFY(!m_hud->popover()->isVisible()); // at once, no fade
        QVERIFY(!m_hud->ringPanel()->isVisible());
        m_hud->update(working(1)); // stored, not shown
        QVERIFY(!m_hud->ringPanel()->isVisible());
        m_hud->showPopover();
        QVERIFY(!m_hud->isPopoverOpen());

        m_hud->setShown(true);
        QVERIFY(m_hud->ringPanel()->isVisible());
        QCOMPARE(ringTopLeft(), (CGPoint { 300, 400 }));
    }

    void hiddenRingFollowsTheSwitchOnceATrayHostAppears_data()
    {
        QTest::addColumn<bool>("switchedOn");
        QTest::addRow("switched off: goes away") << false;
        QTest::addRow("switched on: stays") << true;
    }

    // No tray host at start-up (the panel comes up after us): the ring is the only way in and
    // shows whatever the switch says. The host appearing hands the ring back to the switch.
    void hiddenRingFollowsTheSwitchOnceATrayHostAppears()
    {
        QFETCH(bool, switchedOn);
        m_hud->setShown(switchedOn);
        m_hud->setAlwaysShown(true);
        m_hud->update(working());
        QVERIFY(m_hud->ringPanel()->isVisible());
        m_hud->showPopover();
        QVERIFY(m_hud->popover()->isVisible());

        m_hud->setAlwaysShown(false);
        QCOMPARE(m_hud->isShown(), switchedOn);
        QCOMPARE(m_hud->ringPanel()->isVisible(), switchedOn);
        QCOMPARE(m_hud->isPopoverOpen(), switchedOn);
        QCOMPARE(m_hud->popover()->isVisible(), switchedOn); // closed at once, no fade
        m_hud->update(working(1));
        QCOMPARE(m_hud->ringPanel()->isVisible(), switchedOn);
    }

    void twoPointsClickThreePointsDrag()
    {
        m_defaults->setValue(HUDController::originKey, QVariantList { 300.0, 400.0 });
        m_hud->update(idle()); // bare ring, 20 × 20
        pressAndMove(2);
        QVERIFY(m_hud->isPopoverOpen());
        QVERIFY(!m_defaults->contains(HUDController::originKey)
            || HUDPlacement::decode(m_defaults->value(HUDController::originKey)) == CGPoint({ 300, 400 }));

        pressAndMove(3);
        QVERIFY(!m_hud->isPopoverOpen()); // a drag closes it at its start
        const CGPoint moved = ringTopLeft();
        // The second move is given in the panel's coordinates after the first moved it by 3.
        QCOMPARE(moved, (CGPoint { 346, 430 }));
        QCOMPARE(HUDPlacement::decode(m_defaults->value(HUDController::originKey)), moved);
    }

    void showingThePillKeepsTheRingAndDoesNotStore()
    {
        m_hud->update(idle());
        const CGRect bare = m_hud->ringPanelFrame();
        QCOMPARE(bare.size, (CGSize { 20, 20 }));
        const CGPoint before = ringTopLeft();
        m_hud->showPopover();
        const QRect popoverBefore = m_hud->popover()->geometry();

        m_hud->update(working());
        QVERIFY(m_hud->ringView()->pillShown());
        QCOMPARE(m_hud->ringPanelFrame().size, (CGSize { 88, 42 }));
        QCOMPARE(ringTopLeft(), before);
        QVERIFY(!m_defaults->contains(HUDController::originKey));
        QVERIFY(m_hud->popover()->geometry() != popoverBefore); // re-placed beside the larger panel
    }

    void finishArmsRevertsAndRunsOnTheSecondPress()
    {
        m_hud->update(working());
        m_hud->showPopover();
        QCOMPARE(buttonTitle(*m_hud, 4), u"완료"_qs);
        m_hud->view()->buttonClicked(4);
        QCOMPARE(buttonTitle(*m_hud, 4), HUDConfirm::armedTitle);
        QVERIFY(m_hud->isPopoverOpen());
        QVERIFY(m_hud->confirmTimer().isActive());
        QCOMPARE(m_hud->confirmTimer().interval(), 3000);
        QVERIFY(m_sent.isEmpty());

        m_now = at(3); // no input at all; the timer fires
        m_hud->confirmTimerFired();
        QCOMPARE(buttonTitle(*m_hud, 4), u"완료"_qs);

        m_hud->view()->buttonClicked(4);
        m_now = at(5);
        m_hud->view()->buttonClicked(4);
        QCOMPARE(m_sent, QList<MenuCommand> { MenuCommand::finish(u"done"_qs) });
        QVERIFY(!m_hud->isPopoverOpen());
    }

    void theKeyboardOpensAndWorksThePopover_data()
    {
        QTest::addColumn<bool>("motion");
        QTest::addRow("reduced motion") << false;
        QTest::addRow("opening spring") << true; // the live view is hidden while it plays
    }

    void theKeyboardOpensAndWorksThePopover()
    {
        QFETCH(bool, motion);
        ReduceMotion::setOverride(!motion);
        const auto restore = qScopeGuard([] { ReduceMotion::setOverride(true); });
        m_hud->update(working());
        QVERIFY(!m_hud->popover()->takesKeyboard()); // a click on the ring leaves the focus alone
        m_hud->showPopoverForKeyboard();
        QVERIFY(m_hud->isPopoverOpen());
        QVERIFY(m_hud->popover()->takesKeyboard());
        QVERIFY(!(m_hud->popover()->windowFlags() & Qt::WindowDoesNotAcceptFocus));
        QVERIFY(QTest::qWaitForWindowActive(m_hud->popover()));
        QTRY_COMPARE(QApplication::focusWidget(), m_hud->view()->buttons().value(0));

        // Tab moves along the row; each button says its name in words.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_hud->view()->buttons().value(1));
        const QImage marked = m_hud->view()->buttons().value(1)->grab().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QVERIFY(m_hud->view()->buttons().value(1)->grab().toImage() != marked); // the focus ring
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(m_hud->view()->buttons().constLast()->accessibleName(), u"더 보기"_qs);
        QVERIFY(!m_hud->view()->headline()->accessibleName().contains(u'\u25CF'));

        // Return presses; the popover closes and gives the keyboard back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(m_sent, QList<MenuCommand> { MenuCommand::breakStart(u"meeting"_qs) });
        QVERIFY(!m_hud->isPopoverOpen());
        QVERIFY(!m_hud->popover()->takesKeyboard());
        QVERIFY(m_hud->popover()->windowFlags() & Qt::WindowDoesNotAcceptFocus);

        // Escape closes it without a press. A screen reader's press on the ring opens it for the
        // keyboard too.
        QAccessible::queryAccessibleInterface(m_hud->ringView()->ringView())
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(m_hud->popover()->takesKeyboard());
        QTRY_VERIFY(QApplication::focusWidget() == m_hud->view()->buttons().value(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!m_hud->isPopoverOpen());
        QCOMPARE(m_sent.size(), 1);
    }

    // In a Wayland session the popover takes the focus whenever it opens, and its first button
    // gets it: a mouse user sees no focus ring until they press Tab; a keyboard user sees it at once.
    void aPopoverThatTakesTheFocusRingsOnlyForTheKeyboard()
    {
        HUDPanel::overrideWaylandSession(true);
        const auto restore = qScopeGuard([] { HUDPanel::overrideWaylandSession(std::nullopt); });
        init(); // panels made as in a Wayland session
        m_hud->update(working());
        m_hud->showPopover(); // a click on the ring
        QVERIFY(m_hud->popover()->takesKeyboard());
        QVERIFY(QTest::qWaitForWindowActive(m_hud->popover()));
        const QList<HUDActionButton *> buttons = m_hud->view()->buttons();
        QTRY_COMPARE(QApplication::focusWidget(), buttons.value(0));
        QVERIFY(!buttons.value(0)->showsFocusRing());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(buttons.value(1)->showsFocusRing());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!m_hud->isPopoverOpen());

        m_hud->showPopoverForKeyboard(); // the status menu's "링 메뉴 열기"
        QVERIFY(QTest::qWaitForWindowActive(m_hud->popover()));
        QTRY_COMPARE(QApplication::focusWidget(), m_hud->view()->buttons().value(0));
        QVERIFY(m_hud->view()->buttons().value(0)->showsFocusRing());
    }

    // A double click on "화장실": the first click starts the break and closes the popover; the
    // read that follows rebuilds the row ("휴식 종료" where "화장실" was) while the popover still
    // fades out under the pointer, and the second click lands there.
    void aClosingPopoverTakesNoPress()
    {
        m_hud->update(working());
        m_hud->showPopover();
        QCOMPARE(buttonTitle(*m_hud, 0), u"화장실"_qs);
        m_hud->view()->buttonClicked(0);
        QCOMPARE(m_sent, QList<MenuCommand> { MenuCommand::breakStart(u"restroom"_qs) });
        // The event loop has not run since: the fade has only begun.
        QVERIFY(m_hud->isPopoverClosing());

        HUDController::Input breakRead = working(1);
        breakRead.status = status(true, onBreak(session(60, 12 * 60, { u"고객 전화"_qs }), u"restroom"_qs));
        m_hud->update(breakRead);
        QCOMPARE(buttonTitle(*m_hud, 0), BreakPanelModel::returnTitle);
        QVERIFY(m_hud->isPopoverClosing());
        QVERIFY(m_hud->popoverContainer()->testAttribute(Qt::WA_TransparentForMouseEvents));
        m_hud->view()->buttonClicked(0);
        QCOMPARE(m_sent.size(), 1);

        m_hud->showPopover(); // reopened, it takes presses again
        QVERIFY(!m_hud->popoverContainer()->testAttribute(Qt::WA_TransparentForMouseEvents));
        m_hud->view()->buttonClicked(0);
        QCOMPARE(m_sent.last(), MenuCommand::breakEnd());
    }

    void wheelTurnsAreNoOutsideClicks_data()
    {
        QTest::addColumn<uint>("button");
        QTest::addColumn<bool>("click");
        QTest::addRow("left") << 1u << true;
        QTest::addRow("middle") << 2u << true;
        QTest::addRow("right") << 3u << true;
        QTest::addRow("wheel up") << 4u << false;
        QTest::addRow("wheel down") << 5u << false;
        QTest::addRow("wheel left") << 6u << false;
        QTest::addRow("wheel right") << 7u << false;
        QTest::addRow("back") << 8u << true;
        QTest::addRow("forward") << 9u << true;
        QTest::addRow("no button") << 0u << false;
    }

    void wheelTurnsAreNoOutsideClicks()
    {
        QFETCH(uint, button);
        QTEST(GlobalClickMonitor::isClick(button), "click");
    }

    // The right monitor's bottom-right corner: the ring's panel hangs partly below and right of
    // it, so its centre lies on no screen at all.
    void popoverOpensOnTheScreenTheRingOverlapsMost()
    {
        OffscreenScreens screens;
        if (!screens.available())
            QSKIP("the offscreen platform cannot change its screens here");
        const QRect left = QGuiApplication::primaryScreen()->geometry();
        const QRect right(left.right() + 1, left.top(), 1024, 768);
        screens.set(right);
        QTRY_COMPARE(QGuiApplication::screens().size(), 2);
        m_hud->update(working());
        QVERIFY(m_hud->ringView()->pillShown());
        const QSize panel = m_hud->ringPanel()->size();
        m_hud->ringPanel()->move(
            right.right() + 1 - panel.width() + 30, right.bottom() + 1 - panel.height() + 25);
        QVERIFY(!QGuiApplication::screenAt(m_hud->ringPanel()->geometry().center()));

        m_hud->showPopover();
        QVERIFY(right.contains(m_hud->popover()->geometry()));
        QCOMPARE(m_hud->popoverSide(), PopoverPlacement::Side::left);
    }

    void aDragKeepsTheRingOnTheScreens()
    {
        OffscreenScreens screens;
        if (!screens.available())
            QSKIP("the offscreen platform cannot change its screens here");
        const QRect left = QGuiApplication::primaryScreen()->geometry();
        const QRect right(left.right() + 1, left.top(), 1024, 768);
        screens.set(right);
        QTRY_COMPARE(QGuiApplication::screens().size(), 2);
        m_hud->update(idle()); // the bare ring
        m_hud->ringPanel()->move(right.right() - 60, right.bottom() - 60);

        // Dragged 40 points past the right monitor's bottom-right corner.
        RingPanelView *view = m_hud->ringView();
        const QPoint centre = view->ringView()->geometry().center();
        m_leftDown = true;
        QTest::mousePress(view, Qt::LeftButton, {}, centre);
        QTest::mouseMove(view, centre + QPoint(100, 100));
        m_leftDown = false;
        QTest::mouseRelease(view, Qt::LeftButton, {}, view->mapFromGlobal(QCursor::pos()));

        const QRect ring = m_hud->ringPanel()->geometry();
        QCOMPARE(ring.bottomRight(), right.bottomRight()); // in the corner, wholly on the screen
        QCOMPARE(HUDPlacement::decode(m_defaults->value(HUDController::originKey)), ringTopLeft());
    }

    void closingDisarms()
    {
        m_hud->update(working());
        m_hud->showPopover();
        m_hud->view()->buttonClicked(4);
        QCOMPARE(buttonTitle(*m_hud, 4), HUDConfirm::armedTitle);
        m_hud->closePopover(true);
        QVERIFY(!m_hud->confirm().armed);
        QVERIFY(!m_hud->confirmTimer().isActive());
        m_hud->showPopover();
        QCOMPARE(buttonTitle(*m_hud, 4), u"완료"_qs);
    }

    void dismissedErrorStaysHiddenUntilADifferentOne()
    {
        HUDController::Input input = working();
        const HUDActionError first(u"연장하지 못했어요."_qs, at(0), input.status);
        input.errorLine = first.message;
        input.actionError = first;
        m_hud->update(input);
        m_hud->showPopover();
        QVERIFY(m_hud->view()->errorShown());
        QTest::mouseClick(m_hud->view()->errorLabel(), Qt::LeftButton);
        QVERIFY(!m_hud->view()->errorShown());
        input.now = at(2);
        m_hud->update(input);
        QVERIFY(!m_hud->view()->errorShown());

        const HUDActionError second(u"줄이지 못했어요."_qs, at(3), input.status);
        input.errorLine = second.message;
        input.actionError = second;
        input.now = at(3);
        m_hud->update(input);
        QVERIFY(m_hud->view()->errorShown());
        QVERIFY(m_sent.isEmpty());
        QVERIFY(m_hud->isPopoverOpen());
    }

    void popoverSideFollowsTheRoom_data()
    {
        QTest::addColumn<bool>("atRightEdge");
        QTest::addRow("right edge opens left") << true;
        QTest::addRow("left edge opens right") << false;
    }

    void popoverSideFollowsTheRoom()
    {
        QFETCH(bool, atRightEdge);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const double x = atRightEdge ? screen.right() - 60 : screen.left() + 60;
        const double top = screen.height() - 100; // y up
        m_defaults->setValue(HUDController::originKey, QVariantList { x, top });
        m_hud->update(working());
        m_hud->showPopover();
        const QRect ring = m_hud->ringPanel()->geometry();
        const QRect popover = m_hud->popover()->geometry();
        QCOMPARE(popover.width(), 300);
        if (atRightEdge) {
            QCOMPARE(m_hud->popoverSide(), PopoverPlacement::Side::left);
            QCOMPARE(popover.right() + 1, ring.left() - 8);
        } else {
            QCOMPARE(m_hud->popoverSide(), PopoverPlacement::Side::right);
            QCOMPARE(popover.left(), ring.right() + 1 + 8);
        }
        QCOMPARE(popover.top(), ring.top());
    }

    void otherOpensOneMemoPanelAndSendsTheMemo()
    {
        m_hud->update(working());
        m_hud->showPopover();
        m_hud->view()->buttonClicked(3); // 기타
        QVERIFY(!m_hud->isPopoverOpen());
        QPointer<FocusPanel> panel = m_hud->memoPanel();
        QVERIFY(panel);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->windowTitle(), u"기타 휴식"_qs);
        m_hud->showPopover();
        m_hud->view()->buttonClicked(3);
        QCOMPARE(m_hud->memoPanel(), panel.data()); // still the one panel

        auto *memo = qobject_cast<HUDMemoView *>(panel->rootView());
        QVERIFY(memo);
        memo->field()->setText(QString(201, QLatin1Char('a')));
        memo->submit();
        QCOMPARE(memo->problem(), std::optional<QString>(u"메모는 200자까지 쓸 수 있어요."_qs));
        QVERIFY(panel->isVisible());
        QVERIFY(m_sent.isEmpty());

        memo->field()->setText(u"  고객 전화 "_qs);
        QTest::keyClick(memo->field(), Qt::Key_Return);
        QCOMPARE(
            m_sent, QList<MenuCommand> { MenuCommand::breakStartWithMemo(u"other"_qs, u"고객 전화"_qs) });
        QVERIFY(!m_hud->memoPanel());
        QTRY_VERIFY(!panel); // dropped once closed
    }
};

QTEST_MAIN(TestHUDController)
#include "tst_HUDController.moc"
