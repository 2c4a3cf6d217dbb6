/*
 * Checks when a prompt should open by itself while no work is being recorded. One table covers the
 * idle test on its own; the other replays a timeline of observations and window closings against a
 * single policy object. For each observation AutoPromptSchedule first decides whether the moment
 * allows a prompt, and that answer goes into the policy together with the idle and window state.
 * The policy remembers earlier steps, so a row's steps have to be in time order, and each row
 * starts with a new policy.
 */
#include "KSTClock.h"
#include "focus/AutoPromptSchedule.h"
#include "focus/IdlePromptPolicy.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tavolet;
using Action = IdlePromptPolicy::Action;
using KSTClock::kst;

namespace {

// One thing that happens to the policy, at a wall-clock time in Korea ("2026-03-02T07:59").
struct Step
{
    // A Close step uses only the time: the replay loop calls windowClosed() and never reads the
    // remaining fields.
    enum What { Observe, Close } what = Observe;
    QString kst;
    bool idle = true;
    bool windowOpen = false;
    Action expected = Action::None;
};

// 2026-03-02 is a Monday.
Step idle(const QString &kst, Action expected = Action::None)
{
    return { Step::Observe, kst, true, false, expected };
}
// Expects no action, because a window that is already open must not be opened again.
Step idleWindowOpen(const QString &kst)
{
    return { Step::Observe, kst, true, true, Action::None };
}
// Stands for work in progress, which ends the idle period and makes the policy start afresh.
Step busy(const QString &kst)
{
    return { Step::Observe, kst, false, false, Action::None };
}
Step closed(const QString &kst)
{
    return { Step::Close, kst, true, false, Action::None };
}

// Turns the action into text, so that a failed comparison shows readable words beside the time.
QString name(Action action)
{
    return action == Action::Open ? u"open"_s : u"none"_s;
}

} // namespace

class tst_IdlePromptPolicy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isIdle_data();
    void isIdle();
    void openings_data();
    void openings();
};

// The first row is the only idle one. Each of the others changes a single input, which shows that
// every condition can prevent idleness by itself.
void tst_IdlePromptPolicy::isIdle_data()
{
    QTest::addColumn<std::optional<bool>>("enabled");
    QTest::addColumn<bool>("sessionActive");
    QTest::addColumn<bool>("signedOut");
    QTest::addColumn<bool>("cliMissing");
    QTest::addColumn<bool>("expected");

    QTest::addRow("recording on, nothing running") << std::optional(true) << false << false << false << true;
    QTest::addRow("recording off") << std::optional(false) << false << false << false << false;
    // An unknown status is not taken as idle. The type is written out because there is no value to
    // deduce it from.
    QTest::addRow("no status known") << std::optional<bool>() << false << false << false << false;
    QTest::addRow("session running") << std::optional(true) << true << false << false << false;
    QTest::addRow("login expired") << std::optional(true) << false << true << false << false;
    QTest::addRow("tool missing") << std::optional(true) << false << false << true << false;
}

void tst_IdlePromptPolicy::isIdle()
{
    QFETCH(std::optional<bool>, enabled);
    QFETCH(bool, sessionActive);
    QFETCH(bool, signedOut);
    QFETCH(bool, cliMissing);
    QFETCH(bool, expected);
    QCOMPARE(IdlePromptPolicy::isIdle(enabled, sessionActive, signedOut, cliMissing), expected);
}

void tst_IdlePromptPolicy::openings_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<std::optional<QString>>("suppressedDate");

    const std::optional<QString> none;
    // The hours start at 08:00, and being idle before that is not lost. After opening, the same
    // idle period must not open again, even though the steps still report the window as closed.
    QTest::addRow("idle from 07:59 on a Monday opens at 08:00") << QList<Step> { idle(u"2026-03-02T07:59"_s),
        idle(u"2026-03-02T07:59"_s), idle(u"2026-03-02T08:00"_s, Action::Open), idle(u"2026-03-02T08:00"_s),
        idle(u"2026-03-02T08:10"_s) } << none;
    // Neither the weekday hours nor a closing helps on a Saturday; the day itself is excluded.
    QTest::addRow("Saturday never opens") << QList<Step> { idle(u"2026-03-07T08:00"_s),
        idle(u"2026-03-07T12:00"_s), closed(u"2026-03-07T12:01"_s), idle(u"2026-03-07T12:30"_s),
        idle(u"2026-03-07T19:59"_s) } << none;
    // The pause after closing is 15 minutes: 10:14 is still too early and 10:15 is enough.
    QTest::addRow("closed at 10:00 reopens at 10:15")
        << QList<Step> { idle(u"2026-03-02T09:50"_s, Action::Open), idleWindowOpen(u"2026-03-02T09:55"_s),
               closed(u"2026-03-02T10:00"_s), idle(u"2026-03-02T10:00"_s), idle(u"2026-03-02T10:14"_s),
               idle(u"2026-03-02T10:15"_s, Action::Open), idle(u"2026-03-02T10:16"_s) }
        << none;
    // Time with the window open does not count towards the pause, which runs from 10:05 to 10:20.
    QTest::addRow("kept open: no further openings, closing starts the pause") << QList<Step> {
        idle(u"2026-03-02T09:00"_s, Action::Open), idleWindowOpen(u"2026-03-02T09:20"_s),
        idleWindowOpen(u"2026-03-02T09:40"_s), idleWindowOpen(u"2026-03-02T10:00"_s),
        closed(u"2026-03-02T10:05"_s), idle(u"2026-03-02T10:10"_s), idle(u"2026-03-02T10:20"_s, Action::Open)
    } << none;
    QTest::addRow("every reopening restarts the pause from the next close") << QList<Step> {
        idle(u"2026-03-02T09:00"_s, Action::Open), closed(u"2026-03-02T09:05"_s),
        idle(u"2026-03-02T09:20"_s, Action::Open), idleWindowOpen(u"2026-03-02T09:21"_s),
        closed(u"2026-03-02T09:30"_s), idle(u"2026-03-02T09:44"_s), idle(u"2026-03-02T09:45"_s, Action::Open)
    } << none;
    // The window opens again after only two minutes, because the busy step discarded the earlier
    // opening.
    QTest::addRow("idle state resets when work starts")
        << QList<Step> { idle(u"2026-03-02T09:00"_s, Action::Open), busy(u"2026-03-02T09:01"_s),
               idle(u"2026-03-02T09:02"_s, Action::Open) }
        << none;
    // There is no Close step here. The policy first sees the window shut at 09:10 and counts the
    // 15 minutes from then, not from 09:00.
    QTest::addRow("idle begins with the window open") << QList<Step> { idleWindowOpen(u"2026-03-02T09:00"_s),
        idle(u"2026-03-02T09:10"_s), idle(u"2026-03-02T09:24"_s), idle(u"2026-03-02T09:25"_s, Action::Open) }
                                                      << none;
    // Closing the window before the allowed hours starts the pause too: 07:58 plus 15 minutes is
    // 08:13, so 08:00 passes without an opening.
    QTest::addRow("held back, then the user opens and closes it") << QList<Step> {
        idle(u"2026-03-02T07:50"_s), idleWindowOpen(u"2026-03-02T07:55"_s), closed(u"2026-03-02T07:58"_s),
        idle(u"2026-03-02T08:00"_s), idle(u"2026-03-02T08:13"_s, Action::Open)
    } << none;
    // By 20:10 the pause is over but the hours have ended, so the opening waits until 08:00 on
    // Tuesday.
    QTest::addRow("evening pause carries over to the next morning")
        << QList<Step> { idle(u"2026-03-02T19:50"_s, Action::Open), closed(u"2026-03-02T19:55"_s),
               idle(u"2026-03-02T20:10"_s), idle(u"2026-03-03T08:00"_s, Action::Open) }
        << none;
    // The suppression ends at midnight in Korea, yet 00:00 is outside the hours, so the first
    // opening is at 08:00.
    QTest::addRow("suppressed today: nothing until the next Korean day")
        << QList<Step> { idle(u"2026-03-02T09:00"_s), idle(u"2026-03-02T19:59"_s),
               idle(u"2026-03-03T00:00"_s), idle(u"2026-03-03T08:00"_s, Action::Open) }
        << std::optional(u"2026-03-02"_s);
    QTest::addRow("suppressed on another day")
        << QList<Step> { idle(u"2026-03-02T09:00"_s, Action::Open) } << std::optional(u"2026-03-01"_s);
}

// Collects the outcome of each observation and compares the whole timeline at once, so a failure
// shows the step's time along with its action.
void tst_IdlePromptPolicy::openings()
{
    QFETCH(QList<Step>, steps);
    QFETCH(std::optional<QString>, suppressedDate);

    IdlePromptPolicy policy;
    QStringList actual;
    QStringList expected;
    for (const Step &step : steps) {
        const Instant now = kst(step.kst);
        if (step.what == Step::Close) {
            policy.windowClosed(now);
            // A closing gives no answer, so it adds to neither list and the two stay parallel.
            continue;
        }
        // Worked out anew for each step, since the hours and the suppressed date depend on the
        // step's own time.
        const bool allowed = AutoPromptSchedule::allowsAutoPrompt(now, suppressedDate);
        actual << step.kst + u' ' + name(policy.observe(step.idle, step.windowOpen, now, allowed));
        expected << step.kst + u' ' + name(step.expected);
    }
    QCOMPARE(actual, expected);
}

QTEST_GUILESS_MAIN(tst_IdlePromptPolicy)
#include "tst_IdlePromptPolicy.moc"
