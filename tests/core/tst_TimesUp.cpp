/*
 * Checks what is offered once a session's planned time has run out: whether its items count as
 * done, how far the plan can be extended, and which steps lead to a new start. The tests build a
 * session with one helper, make a TimesUpState from it, change it through stepExtension and
 * updatePlan, and read stepper and extendCommand after each change. The extension moves by 30
 * within 30 to 240 minutes and is held to what the plan limit of 600 minutes leaves. Overtime is
 * judged from a status and a moment relative to its receipt.
 */
#include "HUDStatusFixture.h"
#include "menu/TimesUpState.h"
#include "today/TodayStartPlan.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tavolet;

using OptionalState = std::optional<TimesUpState>;
Q_DECLARE_METATYPE(OptionalState)
Q_DECLARE_METATYPE(QList<tavolet::TodayStartStep>)

namespace {

using namespace HUDStatusFixture;

/// A session with items A, B (done) and C and one "end" notice due at the end of the plan.
FocusStatus::Session timesUpSession(qint64 plannedMinutes, qint64 workedSeconds = 0, bool onBreakToo = false)
{
    FocusStatus::Session s
        = HUDStatusFixture::session(plannedMinutes, workedSeconds, { u"A"_s, u"B"_s, u"C"_s });
    s.items[1].done = true;
    // The due point is in seconds, so a plan of 120 minutes gives 7200.
    s.notices = { { u"end-1"_s, u"end"_s, plannedMinutes * 60, u"시간이 다 됐어요"_s } };
    return onBreakToo ? onBreak(s, u"restroom"_s, QString(), 30) : s;
}

} // namespace

// QtTest fills the table of a slot ending in _data first, then runs the slot of the same name
// without that ending once for each row.
class tst_TimesUp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void outcomes();
    void initialState_data();
    void initialState();
    void stepperWalk_data();
    void stepperWalk();
    void updatePlan();
    void stillApplies();
    void isOvertime_data();
    void isOvertime();
    void startSteps_data();
    void startSteps();
};

void tst_TimesUp::outcomes()
{
    const auto all = TimesUpOutcome::allCases();
    QCOMPARE(all.size(), std::size_t(2));
    QCOMPARE(all[0], TimesUpOutcome::done);
    QCOMPARE(all[1], TimesUpOutcome::keep);

    const TimesUpOutcome done = TimesUpOutcome::done;
    const TimesUpOutcome keep = TimesUpOutcome::keep;
    QCOMPARE(done.rawValue(), u"done"_s);
    QCOMPARE(done.title(), u"완료로 처리"_s);
    QCOMPARE(done.finishOutcome(), u"done"_s);
    QCOMPARE(keep.rawValue(), u"keep"_s);
    QCOMPARE(keep.title(), u"미완료로 두기"_s);
    // The raw value and the word used for finishing differ here: keep finishes the session as
    // "continue", which startSteps relies on.
    QCOMPARE(keep.finishOutcome(), u"continue"_s);
    QCOMPARE(TimesUpOutcome::sectionTitle, u"현재 업무"_s);

    QCOMPARE(TimesUpOutcome::fromRawValue(u"done"_s), std::optional<TimesUpOutcome>(done));
    QCOMPARE(TimesUpOutcome::fromRawValue(u"keep"_s), std::optional<TimesUpOutcome>(keep));
    // The match is exact: the finishing word, another letter case and a null string all give no
    // outcome.
    for (const QString &other : { u"continue"_s, u"Done"_s, QString() })
        QVERIFY2(!TimesUpOutcome::fromRawValue(other), qPrintable(other));
}

void tst_TimesUp::initialState_data()
{
    QTest::addColumn<qint64>("plan");
    QTest::addColumn<int>("extensionMinutes");
    QTest::addColumn<std::optional<MenuCommand>>("extendCommand");

    // A command exists only if one step fits under 600: 560 + 30 = 590 fits, 580 + 30 = 610 does
    // not. The shown 30 minutes stay the same in both cases, so the number alone does not tell
    // whether extending is possible.
    QTest::addRow("plan 120") << qint64(120) << 30 << std::optional(MenuCommand::extend(30));
    QTest::addRow("plan 560, one step left") << qint64(560) << 30 << std::optional(MenuCommand::extend(30));
    QTest::addRow("plan 580, no room") << qint64(580) << 30 << std::optional<MenuCommand>();
    QTest::addRow("plan 600, no room") << qint64(600) << 30 << std::optional<MenuCommand>();
}

void tst_TimesUp::initialState()
{
    QFETCH(qint64, plan);
    QFETCH(int, extensionMinutes);
    QFETCH(std::optional<MenuCommand>, extendCommand);

    const FocusStatus::Session s = timesUpSession(plan);
    const TimesUpState state(s, u"end-1"_s);
    QCOMPARE(state.sessionId, u"s-1"_s);
    QCOMPARE(state.endKey, std::optional<QString>(u"end-1"_s));
    QCOMPARE(state.items, s.items);
    QCOMPARE(state.plannedMinutes, std::optional<qint64>(plan));
    QCOMPARE(state.outcome, TimesUpOutcome::done);
    QCOMPARE(state.extensionMinutes, extensionMinutes);
    QVERIFY(state.extendCommand() == extendCommand);
    // The banner names the first item and counts the others, B included although it is done.
    QCOMPARE(state.banner(), u"시간이 다 됐어요 · A 외 2건"_s);
}

void tst_TimesUp::stepperWalk_data()
{
    QTest::addColumn<qint64>("plan");
    // Minutes shown while pressing plus as long as the stepper allows it.
    QTest::addColumn<QList<int>>("upward");
    QTest::addColumn<bool>("canExtend");
    QTest::addColumn<std::optional<QString>>("hint");

    // 480 minutes are left, so the cap of 240 ends the walk and no hint is needed.
    QTest::addRow("120") << qint64(120) << QList<int> { 30, 60, 90, 120, 150, 180, 210, 240 } << true
                         << std::optional<QString>();
    // 600 - 450 leaves 150, which is below the cap of 240, so the hint names the plan limit as the
    // reason.
    QTest::addRow("450") << qint64(450) << QList<int> { 30, 60, 90, 120, 150 } << true
                         << std::optional(u"계획은 최대 600분이라 150분까지만 늘릴 수 있어요."_s);
    // The 40 minutes left are rounded down to a whole step of 30.
    QTest::addRow("560") << qint64(560) << QList<int> { 30 } << true
                         << std::optional(u"계획은 최대 600분이라 30분까지만 늘릴 수 있어요."_s);
    // The 20 minutes left are less than one step: the stepper still shows 30, but extending is off
    // and the hint says so.
    QTest::addRow("580") << qint64(580) << QList<int> { 30 } << false
                         << std::optional(u"계획이 이미 580분이라 더 늘릴 수 없어요. 최대 600분이에요."_s);
    QTest::addRow("600") << qint64(600) << QList<int> { 30 } << false
                         << std::optional(u"계획이 이미 600분이라 더 늘릴 수 없어요. 최대 600분이에요."_s);
}

void tst_TimesUp::stepperWalk()
{
    QFETCH(qint64, plan);
    QFETCH(QList<int>, upward);
    QFETCH(bool, canExtend);
    QFETCH(std::optional<QString>, hint);

    TimesUpState state(timesUpSession(plan), std::nullopt);
    QList<int> shown { state.stepper().minutes };
    QVERIFY(!state.stepper().canDecrease);
    // The guard ends the loop if canIncrease never turns false; the test then fails on the list
    // below instead of hanging.
    for (int guard = 0; state.stepper().canIncrease && guard < 20; ++guard) {
        state.stepExtension(30);
        shown << state.stepper().minutes;
    }
    QCOMPARE(shown, upward);
    // Pressing plus once more at the top changes nothing.
    state.stepExtension(30);
    QCOMPARE(state.stepper().minutes, upward.last());

    const EndPromptExtension top = state.stepper();
    QCOMPARE(top.canExtend, canExtend);
    QCOMPARE(top.canIncrease, false);
    // With a single value the minimum is also the maximum, so neither direction is open.
    QCOMPARE(top.canDecrease, upward.size() > 1);
    QCOMPARE(top.hint, hint);
    QCOMPARE(state.extendCommand().has_value(), canExtend);
    if (canExtend)
        QCOMPARE(*state.extendCommand(), MenuCommand::extend(upward.last()));

    // Values are put in front, so the walk down reads in rising order and has to retrace the walk
    // up exactly.
    QList<int> downward { state.stepper().minutes };
    for (int guard = 0; state.stepper().canDecrease && guard < 20; ++guard) {
        state.stepExtension(-30);
        downward.prepend(state.stepper().minutes);
    }
    QCOMPARE(downward, upward);
}

void tst_TimesUp::updatePlan()
{
    TimesUpState state(timesUpSession(120), u"end-1"_s);
    // From 30, seven steps of 30 reach the cap of 240.
    for (int i = 0; i < 7; ++i)
        state.stepExtension(30);
    QCOMPARE(state.extensionMinutes, 240);

    // A refresh shows the plan grew elsewhere: the choice shrinks to what is left.
    state.updatePlan(450);
    QCOMPARE(state.plannedMinutes, std::optional<qint64>(450));
    // 600 - 450 = 150, so the chosen 240 is cut to 150.
    QCOMPARE(state.extensionMinutes, 150);
    QCOMPARE(state.stepper().canIncrease, false);

    // The same plan again leaves the user's choice alone.
    state.stepExtension(-30);
    state.stepExtension(-30);
    state.updatePlan(450);
    // Two steps down from 150 give 90, which still fits; the refresh must not raise it back to the
    // limit.
    QCOMPARE(state.extensionMinutes, 90);

    state.updatePlan(600);
    // Nothing is left to extend, so the choice falls to the minimum of 30 and only the absent
    // command shows that it cannot be used.
    QCOMPARE(state.extensionMinutes, 30);
    QVERIFY(!state.extendCommand());

    state.updatePlan(std::nullopt);
    QCOMPARE(state.plannedMinutes, std::optional<qint64>());
    QCOMPARE(state.extensionMinutes, 30);
    // An unknown plan sets no limit: at 30 only the way down is closed, extending is allowed and
    // there is no hint.
    QCOMPARE(state.stepper(), (EndPromptExtension { 30, false, true, true, std::nullopt }));
}

// A state made with an end key applies as long as the session still has the notice with that key.
// A state without a key needs only the same session id, so it outlives an extension.
void tst_TimesUp::stillApplies()
{
    const TimesUpState byTimer(timesUpSession(120), u"end-1"_s);
    const TimesUpState byUser(timesUpSession(120), std::nullopt);
    FocusStatus::Session extended = timesUpSession(150);
    // 9000 seconds are the 150 minutes of the longer plan, and the notice for it has a new key.
    extended.notices = { { u"end-2"_s, u"end"_s, 9000, u"시간이 다 됐어요"_s } };
    FocusStatus::Session other = timesUpSession(120);
    other.id = u"s-2"_s;

    QVERIFY(byTimer.stillApplies(timesUpSession(120)));
    QVERIFY(!byTimer.stillApplies(extended));
    QVERIFY(byUser.stillApplies(extended));
    QVERIFY(!byUser.stillApplies(other));
    QVERIFY(!byUser.stillApplies(std::nullopt));
}

void tst_TimesUp::isOvertime_data()
{
    QTest::addColumn<OptionalStatus>("status");
    QTest::addColumn<qint64>("secondsSinceReceipt");
    QTest::addColumn<bool>("overtime");

    QTest::addRow("no status") << OptionalStatus() << qint64(0) << false;
    QTest::addRow("no session") << OptionalStatus(status(true)) << qint64(10'000) << false;
    // 3599 worked seconds plus 1 since receipt make 3600, which equals the plan and is not yet
    // over; the next row reaches 3601 and is.
    QTest::addRow("exactly at the plan")
        << OptionalStatus(status(true, timesUpSession(60, 3599))) << qint64(1) << false;
    QTest::addRow("one second over by local advance")
        << OptionalStatus(status(true, timesUpSession(60, 3599))) << qint64(2) << true;
    QTest::addRow("over time in the document")
        << OptionalStatus(status(true, timesUpSession(60, 3700))) << qint64(0) << true;
    // A break rules out overtime even though 3700 seconds are more than the planned 3600.
    QTest::addRow("on break past the plan")
        << OptionalStatus(status(true, timesUpSession(60, 3700, true))) << qint64(60) << false;
    // A moment before the receipt must not produce overtime; the 3600 worked seconds are just at
    // the plan.
    QTest::addRow("clock moved back")
        << OptionalStatus(status(true, timesUpSession(60, 3600))) << qint64(-30) << false;
    QTest::addRow("plan of 0 after a second of work")
        << OptionalStatus(status(true, timesUpSession(0, 1))) << qint64(0) << true;
}

void tst_TimesUp::isOvertime()
{
    QFETCH(OptionalStatus, status);
    QFETCH(qint64, secondsSinceReceipt);
    QFETCH(bool, overtime);
    QCOMPARE(
        TimesUpState::isOvertime(status, receivedAt + std::chrono::seconds(secondsSinceReceipt)), overtime);
}

void tst_TimesUp::startSteps_data()
{
    QTest::addColumn<OptionalState>("timesUp");
    QTest::addColumn<bool>("sessionActive");
    QTest::addColumn<QList<TodayStartStep>>("steps");

    TimesUpState kept(timesUpSession(120), u"end-1"_s);
    kept.outcome = TimesUpOutcome::keep;
    const OptionalState done = TimesUpState(timesUpSession(120), u"end-1"_s);

    QTest::addRow("no session") << OptionalState() << false << QList { TodayStartStep::start() };
    // Without an active session there is nothing to finish, so a leftover state must not add a
    // finish step.
    QTest::addRow("no session, stale times-up state") << done << false << QList { TodayStartStep::start() };
    // A session whose time is not up blocks a new start, hence no steps at all.
    QTest::addRow("session without times-up state") << OptionalState() << true << QList<TodayStartStep>();
    // The running session has to be finished before the new one starts, with the word that
    // finishOutcome gives for the choice.
    QTest::addRow("times up, items done")
        << done << true << QList { TodayStartStep::finish(u"done"_s), TodayStartStep::start() };
    QTest::addRow("times up, items kept") << OptionalState(
        kept) << true << QList { TodayStartStep::finish(u"continue"_s), TodayStartStep::start() };
}

void tst_TimesUp::startSteps()
{
    QFETCH(OptionalState, timesUp);
    QFETCH(bool, sessionActive);
    QFETCH(QList<TodayStartStep>, steps);
    QVERIFY(TodayStartPlan::steps(timesUp, sessionActive) == steps);
}

QTEST_GUILESS_MAIN(tst_TimesUp)
#include "tst_TimesUp.moc"
