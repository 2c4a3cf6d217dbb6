/*
 * Drives BreakPanelController from outside and checks the cards it puts on the screens. Contents
 * built by card() go into update(), which shows or refreshes the cards, and std::nullopt takes
 * them down. The return button runs a coroutine set with setOnReturn(), which the tests hold open
 * or delay to look at the controller while it is busy. Fades, coroutines and screen changes need
 * the event loop, so their results are awaited with QTRY macros, while plain checks pin what must
 * hold at once.
 */
#include "../core/HUDStatusFixture.h"
#include "OffscreenScreens.h"
#include "panels/BreakPanelController.h"
#include "panels/BreakPanelModel.h"
#include "panels/BreakPanelView.h"
#include "panels/BreakReturnButton.h"
#include "platform/HUDPanel.h"
#include "platform/ReduceMotion.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <qcoro/qcorotimer.h>

using namespace tavolet;
using namespace HUDStatusFixture;

namespace {

/// The card of a break of `reason` running for `seconds`.
BreakPanelContent card(const QString &reason = u"walk"_qs, const QString &memo = {}, qint64 seconds = 0,
    const QString &breakId = u"b-1"_qs)
{
    // The result is dereferenced unchecked, so the status has to be one that yields a card. The
    // clock stands at `seconds`, which is also the elapsed time shown: 75 reads "1:15".
    return *BreakPanelModel::content(
        status(true, onBreak(session(60, 900), reason, memo, 0, breakId)), at(double(seconds)));
}

/// An action's pause until the test lets it go on.
QCoro::Task<> until(const bool &open)
{
    // The flag is held by reference and polled every 5 ms, so it must outlive the waiting
    // coroutine. If it is already true, the coroutine goes on without suspending.
    while (!open)
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
}

} // namespace

class TestBreakPanelController : public QObject
{
    Q_OBJECT

    static QList<HUDPanel *> panelsOf(const BreakPanelController &controller)
    {
        // Bare pointers in the controller's order, for comparing identity: equal lists before and
        // after an update mean that no panel was replaced.
        QList<HUDPanel *> panels;
        for (const auto &shown : controller.panels())
            panels << shown.panel.data();
        return panels;
    }

    // Null while no card is up. The tests use the result unchecked, so they call this only after
    // an update() with a card.
    static BreakPanelView *firstView(const BreakPanelController &controller)
    {
        return controller.panels().isEmpty() ? nullptr : controller.panels().first().view.data();
    }

    // A failed check in here returns from this helper only: the test is marked as failed, but its
    // body goes on.
    static void waitShown(const BreakPanelController &controller)
    {
        QVERIFY(!controller.panels().isEmpty());
        for (const auto &shown : controller.panels())
            QTRY_COMPARE(shown.panel->alphaValue(), 1.0);
    }

private Q_SLOTS:
    // Fades are forced on, whatever the desktop prefers, since several tests watch the opacity
    // change. The override is static and would otherwise carry over into the next test.
    void init() { ReduceMotion::setOverride(false); }
    void cleanup() { ReduceMotion::setOverride(std::nullopt); }

    void memoLine_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("headline");
        // Empty means that the memo label must be hidden, as for a meeting even when it has a
        // memo.
        QTest::addColumn<QString>("shownMemo");
        QTest::addRow("meeting with a memo") << u"meeting"_qs << u"주간 회의"_qs << u"☕ 회의"_qs << QString();
        QTest::addRow("other, empty memo") << u"other"_qs << QString() << u"☕ 기타"_qs << QString();
        QTest::addRow("other with a memo")
            << u"other"_qs << u"치과 예약"_qs << u"☕ 기타"_qs << u"치과 예약"_qs;
        // The line break and the indent after it shrink to one space on the card, while the
        // tooltip keeps the memo as it was typed.
        QTest::addRow("other, memo over lines")
            << u"other"_qs << u"치과\n  예약"_qs << u"☕ 기타"_qs << u"치과 예약"_qs;
    }

    void memoLine()
    {
        QFETCH(QString, reason);
        QFETCH(QString, memo);
        QFETCH(QString, headline);
        QFETCH(QString, shownMemo);
        BreakPanelController controller;
        controller.update(card(reason, memo, 75));
        QCOMPARE(controller.panels().size(), QGuiApplication::screens().size());
        const BreakPanelView *view = firstView(controller);
        QCOMPARE(view->headlineLabel()->text(), headline);
        QCOMPARE(view->elapsedLabel()->text(), u"1:15"_qs);
        QCOMPARE(view->button()->text(), u"업무로 복귀"_qs);
        // Asks whether the label would show within its view, so the answer does not depend on the
        // panel itself being on screen.
        QCOMPARE(view->memoLabel()->isVisibleTo(view), !shownMemo.isEmpty());
        if (!shownMemo.isEmpty()) {
            QCOMPARE(view->memoLabel()->text(), shownMemo);
            QCOMPARE(view->memoLabel()->toolTip(), memo);
        }
        QVERIFY(!view->errorLabel()->isVisibleTo(view));
    }

    void tickReappliesTextsWithoutNewPanels()
    {
        BreakPanelController controller;
        controller.update(card(u"walk"_qs, {}, 10));
        const QList<HUDPanel *> first = panelsOf(controller);
        QVERIFY(first.first()->isVisible());
        QCOMPARE(first.first()->level(), int(HUDPanel::breakCard));
        // The first fade-in has to be over, or the opacity check at the end could not tell a
        // second one from the first.
        waitShown(controller);

        controller.update(card(u"walk"_qs, {}, 10)); // unchanged: nothing to do
        controller.update(card(u"walk"_qs, {}, 11));
        QCOMPARE(panelsOf(controller), first);
        QCOMPARE(firstView(controller)->elapsedLabel()->text(), u"0:11"_qs);
        QTest::qWait(50);
        QCOMPARE(first.first()->alphaValue(), 1.0); // no second fade-in
    }

    void twoQuickClicksRunTheActionOnce()
    {
        BreakPanelController controller;
        bool finish = false;
        int runs = 0;
        controller.setOnReturn([&]() -> QCoro::Task<std::optional<QString>> {
            ++runs;
            co_await until(finish);
            co_return std::nullopt;
        });
        controller.update(card());
        BreakReturnButton *button = firstView(controller)->button();
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        controller.returnPressed(); // even past the disabled button
        QCOMPARE(runs, 1);
        QVERIFY(controller.busy());
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->alphaValue(), BreakReturnButton::disabledAlpha);

        // The action notices the flag only at its next poll, so the end of the busy state has to
        // be awaited.
        finish = true;
        QTRY_VERIFY(!controller.busy());
        QVERIFY(button->isEnabled());
        QCOMPARE(button->alphaValue(), 1.0);
        QVERIFY(!controller.errorLine());
    }

    void failureShowsUnderTheButtonUntilTheBreakEnds()
    {
        BreakPanelController controller;
        const QString message = u"휴식을 끝내지 못했어요.\n  잠시 후 다시 해 주세요."_qs;
        controller.setOnReturn([message]() -> QCoro::Task<std::optional<QString>> {
            // The pause makes the failure arrive from the event loop, after the click has
            // returned. `message` lives in the lambda, not in the coroutine's frame, so the lambda
            // must still exist when it is read here.
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
            co_return message;
        });
        controller.update(card());
        waitShown(controller);
        BreakPanelView *view = firstView(controller);
        QTest::mouseClick(view->button(), Qt::LeftButton);
        QTRY_VERIFY(!controller.busy());
        QCOMPARE(controller.errorLine(), std::optional(message));
        QVERIFY(view->button()->isEnabled());
        QVERIFY(view->errorLabel()->isVisibleTo(view));
        QCOMPARE(view->errorLabel()->text(),
            u"⚠︎ 휴식을 끝내지 못했어요. 잠시 후 다시 해 주세요."_qs);
        QCOMPARE(view->errorLabel()->toolTip(), message);

        // Taken before the update, which empties panels() at once. The QPointer turns null when
        // the panel is deleted after its fade.
        const QPointer<HUDPanel> leaving = controller.panels().first().panel;
        controller.update(std::nullopt);
        QVERIFY(controller.panels().isEmpty());
        QVERIFY(!controller.errorLine());
        QVERIFY(leaving && leaving->isVisible()); // fading, not gone at once
        QTRY_VERIFY(leaving && leaving->alphaValue() < 1.0);
        QTRY_VERIFY(!leaving);
    }

    void errorOfOneBreakNeverShowsOnAnother()
    {
        BreakPanelController controller;
        bool finish = false;
        controller.setOnReturn([&]() -> QCoro::Task<std::optional<QString>> {
            co_await until(finish);
            // Closed again for the second press below, which would otherwise run through before
            // its break could be replaced.
            finish = false;
            co_return u"휴식이 이미 끝났어요"_qs;
        });
        controller.update(card(u"walk"_qs, {}, 0, u"b-1"_qs));
        BreakPanelView *view = firstView(controller);
        controller.returnPressed();
        finish = true;
        QTRY_VERIFY(controller.errorLine());
        QVERIFY(view->errorLabel()->isVisibleTo(view));

        // Another break while the card stays up: same panels, and the old failure is gone.
        const QList<HUDPanel *> before = panelsOf(controller);
        // Only the break's id differs, so the id alone must be enough to drop the error.
        controller.update(card(u"walk"_qs, {}, 0, u"b-2"_qs));
        QCOMPARE(panelsOf(controller), before);
        QVERIFY(!controller.errorLine());
        QVERIFY(!view->errorLabel()->isVisibleTo(view));

        // A failure arriving after its break was replaced is dropped too.
        controller.returnPressed();
        controller.update(card(u"walk"_qs, {}, 0, u"b-3"_qs));
        finish = true;
        // Waiting for the action to end matters: the error line is empty before that too, and
        // checking it earlier would prove nothing.
        QTRY_VERIFY(!controller.busy());
        QVERIFY(!controller.errorLine());
        QVERIFY(!view->errorLabel()->isVisibleTo(view));
    }

    void reduceMotionShowsAndHidesAtOnce()
    {
        ReduceMotion::setOverride(true);
        BreakPanelController controller;
        controller.update(card());
        const QPointer<HUDPanel> panel = controller.panels().first().panel;
        QCOMPARE(panel->alphaValue(), 1.0);
        QVERIFY(panel->isVisible());
        controller.update(std::nullopt);
        QVERIFY(controller.panels().isEmpty());
        // The panel may be deleted already or merely hidden; both count as gone.
        QVERIFY(!panel || !panel->isVisible());
    }

    void oneCardPerScreenAsScreensComeAndGo()
    {
        OffscreenScreens screens;
        if (!screens.available())
            QSKIP("the offscreen platform cannot change its screens here");
        BreakPanelController controller;
        controller.update(card());
        QCOMPARE(controller.panels().size(), 1);

        // Expects panels in the order of QGuiApplication::screens(). It returns false instead of
        // failing, so that QTRY_VERIFY can ask again while the screens settle.
        const auto centredOnEveryScreen = [&] {
            const QList<QScreen *> all = QGuiApplication::screens();
            if (controller.panels().size() != all.size())
                return false;
            for (int i = 0; i < all.size(); ++i) {
                const HUDPanel *panel = controller.panels().at(i).panel;
                // QRectF gives the exact middle, where QRect::center() rounds down: for 1600 +
                // 1024 wide it is 2112, not 2111.
                const QPointF centre = QRectF(all.at(i)->geometry()).center();
                if (QRectF(panel->geometry()).center() != centre || !panel->isVisible())
                    return false;
            }
            return true;
        };
        screens.set(QRect(1600, 0, 1024, 768));
        QTRY_COMPARE(QGuiApplication::screens().size(), 2);
        QTRY_VERIFY(centredOnEveryScreen());

        screens.set(QRect(1600, 100, 1920, 1080)); // the new monitor changes its mode
        // Two panels were there before the mode change, so the position has to be awaited as well.
        // The exact centre is (2560, 640); the integer one is (1600 + 3519) / 2 = 2559 and (100 +
        // 1179) / 2 = 639.
        QTRY_VERIFY(controller.panels().size() == 2
            && controller.panels().at(1).panel->geometry().center() == QPoint(2559, 639));
        QVERIFY(centredOnEveryScreen());

        screens.set(std::nullopt);
        QTRY_COMPARE(controller.panels().size(), 1);
        QVERIFY(centredOnEveryScreen());
    }
};

QTEST_MAIN(TestBreakPanelController)
#include "tst_BreakPanelController.moc"
