// The menu controller's hookup of the today window: read hooks, end prompt, finish and new
// session, the launch option, the idle opening and the process activity.
#include "../support/FakeTool.h"
#include "focus/AutoPromptSchedule.h"
#include "focus/AutofillPolicy.h"
#include "menu/MenuController.h"
#include "menu/TodayHookup.h"
#include "platform/Defaults.h"
#include "platform/FocusPanel.h"
#include "today/TodayViewModel.h"

#include <QLabel>
#include <QTest>

using namespace tavolet;
using namespace std::chrono_literals;

namespace {

// The session text is spliced in as raw JSON, so it must be a whole object or the word null. Both
// values go through one two-argument arg call, which substitutes in a single pass and leaves any
// percent sequence inside the session text alone.
QByteArray statusJSON(const QString &session, bool enabled = true)
{
    return QStringLiteral(R"({"enabled":%1,"serverNow":"2026-03-05T01:00:00Z","session":%2})")
        .arg(enabled ? u"true"_qs : u"false"_qs, session)
        .toUtf8();
}

/// Session s1 planned for 60 minutes with `worked` seconds and an end notice at 3600.
QString sessionJSON(int worked, const QString &id = QStringLiteral("s1"))
{
    // Worked and elapsed seconds share the second placeholder, so the session has had no break
    // time. The end notice at 3600 matches the 60 planned minutes: 3590 is ten seconds short of it
    // and 3700 is over time by 100.
    return QStringLiteral(
        R"({"id":"%1","startedAt":"2026-03-05T00:00:00Z","plannedMinutes":60,"workedSeconds":%2,)"
        R"("elapsedSeconds":%2,"items":[{"kind":"whirlwind","scrumId":42,"itemId":"w-1","text":"회의록 정리"}],)"
        R"("notices":[{"key":"half","kind":"progress","atWorkedSeconds":1800,"message":"반 지났어요"},)"
        R"({"key":"end-1","kind":"end","atWorkedSeconds":3600,"message":"시간이 다 됐어요"}]})")
        .arg(id)
        .arg(worked);
}

// JSON null for statusJSON's session slot. Tests also compare against it to tell whether a row has
// a session at all.
const QString none = QStringLiteral("null");

} // namespace

// Each test drives a real controller and view model against a fake command line tool. Overlays are
// recorded instead of shown and the clock is a plain member, so a test decides when time passes
// and when an overlay ends.
class TestTodayHookup : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeTool> m_tool;
    std::shared_ptr<Defaults> m_defaults;
    std::unique_ptr<MenuController> m_controller;
    // The controller's clock lambda reads this on each call, so adding to it moves the
    // controller's time without waiting.
    Instant m_now;
    // Filled in step with m_completions: the same index in both lists belongs to the same overlay.
    QStringList m_overlays;
    // An entry is empty when the overlay has nothing to do after it goes.
    QList<std::function<void()>> m_completions;

    // Borrowed from the controller, so neither this pointer nor the window's may be kept past
    // cleanup.
    TodayHookup *hookup() const { return m_controller->today(); }
    TodayWindowController *window() const { return hookup()->window(); }

    // Blocks until the read coroutine has finished, so the checks after it see its result.
    void readOnce() { QCoro::waitFor(m_controller->readStatusOnce()); }
    // Only changes what the tool will answer. The controller learns of it at its next read.
    void setStatus(const QString &session, bool enabled = true)
    {
        m_tool->answer(QStringLiteral("focus_status"), statusJSON(session, enabled));
    }

    /// The command's own call and the read after it have run, and the command has returned. Only
    /// the calls of the command and of the menu's read count: a window the command opens reads
    /// by itself, at its own pace.
    void waitForCommand(const QString &command)
    {
        // The count must be exactly one, and the next line accepts any status call, so a test that
        // has already read must clear the recorded calls before it sends the command.
        QTRY_COMPARE(m_tool->calls(command).size(), 1);
        QTRY_VERIFY(!m_tool->calls(u"focus status"_qs).isEmpty() && !m_controller->readInFlight());
    }

private Q_SLOTS:
    void init()
    {
        m_tool = std::make_unique<FakeTool>();
        QVERIFY(m_tool->isValid());
        // 01:00 UTC is the same moment as serverNow in statusJSON. The date strings stored in the
        // defaults by these tests name this day and must move with it.
        m_now = std::chrono::sys_days(std::chrono::year(2026) / 3 / 5) + 1h; // Thursday 10:00 in Korea
        m_defaults = std::make_shared<Defaults>(m_tool->file(QStringLiteral("defaults.conf")));
        m_defaults->setValue(AutofillPolicy::lastDateKey, QStringLiteral("2026-03-05"));
        setStatus(none);
        m_tool->answer(QStringLiteral("scrums_items_mine"), FakeTool::fixture("today-mine.json"));
        m_tool->answer(QStringLiteral("projects_list_--all"), FakeTool::fixture("today-projects.json"));

        m_controller = std::make_unique<MenuController>(m_tool->runner(), m_defaults);
        m_controller->setClock([this] { return m_now; });
        m_controller->setHomePath(m_tool->file(QStringLiteral("home")));
        // Answers the memo question with no value at once, so no command waits for input.
        m_controller->setMemoAsker([] { return std::optional<QString>(); });
        m_overlays.clear();
        m_completions.clear();
        // The completion is kept, not run. A test calls it by hand to play the moment the overlay
        // disappears.
        hookup()->setOverlayShow([this](const QString &message, std::function<void()> completion) {
            m_overlays << message;
            m_completions << completion;
        });
        // A plain label stands in for the view, while the view model behind the window stays real.
        window()->setViewFactory([](TodayViewModel *) { return new QLabel; });
    }

    void cleanup()
    {
        // The controller was built on the tool's runner, so it goes before the tool does.
        m_controller.reset();
        m_tool.reset();
    }

    void endNoticeOpensTheTimesUpPromptOncePerKey()
    {
        // Ten seconds before the end notice. The fifteen ticks below cross 3600 at the tenth,
        // without another read, and the five after it show that the notice does not repeat.
        setStatus(sessionJSON(3590));
        readOnce();
        QVERIFY(!window()->isOpen()); // a session runs: not idle
        for (int second = 0; second < 15; ++second) {
            m_now += 1s;
            m_controller->tick();
        }
        // The half notice at 1800 had already passed at the first read, so it is not shown late.
        QCOMPARE(m_overlays, QStringList { u"시간이 다 됐어요"_qs });
        QVERIFY(!window()->isOpen()); // only once the overlay has gone
        m_completions.first()();
        QVERIFY(window()->isOpen());
        const TimesUpState &state = *window()->viewModel()->timesUp();
        QCOMPARE(state.sessionId, u"s1"_qs);
        QCOMPARE(state.endKey, std::optional(u"end-1"_qs));
        QCOMPARE(window()->panel()->level(), FocusPanel::Level::floating);

        // The same end notice again (a new tracker after a restart of the session's count, say):
        // only the overlay.
        const FocusStatus::Session &session = *m_controller->status()->session;
        // The key end-1 has already led to a prompt, so this overlay comes without a completion.
        // The progress notice on the next line has none either, because only an end notice leads
        // to the prompt.
        hookup()->noticeDue(session.notices.at(1), session);
        hookup()->noticeDue(session.notices.at(0), session);
        QCOMPARE(m_overlays.size(), 3);
        QVERIFY(!m_completions.at(1));
        QVERIFY(!m_completions.at(2));
        // Neither the repeated end notice nor the progress notice adds a key.
        QCOMPARE(hookup()->presentedEndPrompts().size(), 1);
    }

    void finishOpensTheWindowAfterDoneOrContinue_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("exit");
        QTest::addColumn<bool>("opens");
        QTest::addRow("done") << u"done"_qs << 0 << true;
        QTest::addRow("continue") << u"continue"_qs << 0 << true;
        QTest::addRow("stop") << u"stop"_qs << 0 << false;
        // The same outcome as the first row, but the tool exits with 1: a finish that failed must
        // not open the window.
        QTest::addRow("failed done") << u"done"_qs << 1 << false;
    }

    void finishOpensTheWindowAfterDoneOrContinue()
    {
        QFETCH(QString, outcome);
        QFETCH(int, exit);
        QFETCH(bool, opens);
        setStatus(sessionJSON(3700));
        readOnce();
        // Drops the status call of the read above, which would otherwise satisfy waitForCommand
        // before the read that follows the command.
        m_tool->clearCalls();
        m_tool->answer(QStringLiteral("focus_finish"), {},
            exit ? QByteArray(R"({"error":"안 돼요"})") : QByteArray(), exit);
        setStatus(none, false); // recording off after the finish: the idle prompt stays out of it
        m_controller->handle(MenuCommand::finish(outcome));
        waitForCommand(u"focus finish"_qs);
        QCOMPARE(window()->isOpen(), opens);
        if (opens) {
            QCOMPARE(window()->panel()->level(), FocusPanel::Level::floating);
            // Tells this opening apart from the idle one, which leaves userOpened false.
            QVERIFY(window()->viewModel()->userOpened());
        }
    }

    void startNewOpensTheTimesUpPromptOnlyOverTime_data()
    {
        QTest::addColumn<QString>("session");
        QTest::addColumn<bool>("timesUp");
        QTest::addRow("over time") << sessionJSON(3700) << true;
        QTest::addRow("within the plan") << sessionJSON(600) << false;
        // The break is inserted just before the notices. Worked time is still 3700, so the break
        // alone keeps the prompt away.
        QTest::addRow("on break past the plan") << sessionJSON(3700).replace(u"\"notices\""_qs,
            u"\"activeBreak\":{\"id\":\"b\",\"reason\":\"rest\",\"startedAt\":\"2026-03-05T00:59:00Z\"},\"notices\""_qs)
                                                << false;
        QTest::addRow("no session") << none << false;
    }

    void startNewOpensTheTimesUpPromptOnlyOverTime()
    {
        QFETCH(QString, session);
        QFETCH(bool, timesUp);
        setStatus(session);
        readOnce();
        QCOMPARE(m_controller->status()->session.has_value(), session != none);
        // Opened beforehand without a prompt, so the command has to bring the existing window to
        // the right prompt and level.
        window()->show(false, true); // whatever was open is reused
        m_controller->handle(MenuCommand::startNew());
        QVERIFY(window()->isOpen());
        // In the over time row the prompt has no end key, since it came from the command and not
        // from a notice.
        QCOMPARE(window()->viewModel()->timesUp().has_value(), timesUp);
        if (timesUp)
            QVERIFY(!window()->viewModel()->timesUp()->endKey);
        QCOMPARE(window()->panel()->level(), FocusPanel::Level::floating);
    }

    void endPromptAtLaunchReadsSilently_data()
    {
        QTest::addColumn<QString>("session");
        QTest::addColumn<int>("exit");
        QTest::addColumn<bool>("timesUp");
        QTest::addRow("no session") << none << 0 << false;
        // At 600 of 3600 seconds the prompt still appears: unlike the new session command, the
        // launch option takes any running session.
        QTest::addRow("a session") << sessionJSON(600) << 0 << true;
        QTest::addRow("read fails") << none << 1 << false;
    }

    void endPromptAtLaunchReadsSilently()
    {
        QFETCH(QString, session);
        QFETCH(int, exit);
        QFETCH(bool, timesUp);
        m_tool->answer(QStringLiteral("focus_status"), statusJSON(session),
            exit ? QByteArray("{}") : QByteArray(), exit);
        // No readOnce comes first, so the status can only come from the read that showTimesUp
        // makes itself.
        QCoro::waitFor(hookup()->showTimesUp());
        QVERIFY(window()->isOpen());
        QCOMPARE(window()->viewModel()->timesUp().has_value(), timesUp);
        // That read leaves no trace in the menu: no status, no error line and no failure mark,
        // even in the row where it fails. The window opens all the same, just without the prompt.
        QVERIFY(!m_controller->status());
        QVERIFY(!m_controller->errorLine());
        QVERIFY(!m_controller->lastReadFailed());
    }

    void idleOpensTheWindowByItself_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("suppressed");
        QTest::addColumn<bool>("toolMissing");
        QTest::addColumn<bool>("opens");
        QTest::addRow("idle on a weekday") << statusJSON(none) << false << false << true;
        QTest::addRow("suppressed today") << statusJSON(none) << true << false << false;
        QTest::addRow("recording off") << statusJSON(none, false) << false << false << false;
        QTest::addRow("session running") << statusJSON(sessionJSON(600)) << false << false << false;
        QTest::addRow("tool missing") << statusJSON(none) << false << true << false;
    }

    void idleOpensTheWindowByItself()
    {
        QFETCH(QByteArray, status);
        QFETCH(bool, suppressed);
        QFETCH(bool, toolMissing);
        QFETCH(bool, opens);
        m_tool->answer(QStringLiteral("focus_status"), status);
        // Suppression holds for one date, here the day of the test clock.
        if (suppressed)
            m_defaults->setValue(AutoPromptSchedule::suppressedDateKey, QStringLiteral("2026-03-05"));
        if (toolMissing)
            QFile::remove(m_tool->path());
        readOnce();
        QCOMPARE(window()->isOpen(), opens);
        if (opens) {
            // An opening nobody asked for stays at the normal level, while the ones from a command
            // or an end notice float.
            QCOMPARE(window()->panel()->level(), FocusPanel::Level::normal);
            QVERIFY(!window()->viewModel()->userOpened());
        }
    }

    void aFailedReadHoldsTheIdleOpeningBack()
    {
        m_defaults->setValue(AutoPromptSchedule::suppressedDateKey, QStringLiteral("2026-03-05"));
        readOnce(); // idle, but switched off for today: held back
        m_defaults->remove(AutoPromptSchedule::suppressedDateKey);
        // Suppression is gone by now, so only the failure can hold the window back. The idle
        // status from the read before must not be acted on.
        m_tool->answer(
            QStringLiteral("focus_status"), {}, R"({"apiCode":"INTERNAL","error":"x","status":500})", 1);
        readOnce();
        QVERIFY(m_controller->lastReadFailed());
        QVERIFY(!window()->isOpen());
        // The first good read after the failure opens the window.
        setStatus(none);
        readOnce();
        QVERIFY(window()->isOpen());
    }

    void closedWindowReopensAfterFifteenMinutes()
    {
        readOnce();
        QVERIFY(window()->isOpen());
        window()->panel()->close();
        QVERIFY(!window()->isOpen());
        // Fourteen minutes after closing is too early. One more makes exactly fifteen, which is
        // enough, so the limit is inclusive.
        m_now += 14min;
        readOnce();
        QVERIFY(!window()->isOpen());
        m_now += 1min;
        readOnce();
        QVERIFY(window()->isOpen());
    }

    void activityIsHeldWhileASessionRuns()
    {
        QVERIFY(!hookup()->activity());
        setStatus(sessionJSON(600));
        readOnce();
        QVERIFY(hookup()->activity());
        QCOMPARE(hookup()->activity()->reason(), u"Tavolet session"_qs);
        // The count covers the whole process, so an activity left over from another test would
        // show up here.
        QCOMPARE(ProcessActivity::held(), 1);
        readOnce();
        QCOMPARE(ProcessActivity::held(), 1); // never two
        // Losing the tool must release the activity just as the end of a session would.
        QFile::remove(m_tool->path()); // no status is shown without the tool
        readOnce();
        QVERIFY(!hookup()->activity());
        QCOMPARE(ProcessActivity::held(), 0);
    }

    void readsReloadAndFollowTheOpenWindow()
    {
        setStatus(sessionJSON(3700));
        readOnce();
        window()->showTimesUp(TimesUpState(*m_controller->status()->session, std::nullopt), false);
        // The window loads by itself once open. That load has to be over before the calls are
        // cleared, or its own status call could be counted below.
        QTRY_COMPARE(window()->viewModel()->phase(), TodayViewModel::Phase::ready);
        QTRY_VERIFY(!window()->viewModel()->refreshing());
        m_tool->clearCalls();

        readOnce(); // the same session: no reload
        QVERIFY(!window()->viewModel()->refreshing());
        QCOMPARE(m_tool->calls(u"focus status"_qs).size(), 1);
        QVERIFY(window()->viewModel()->timesUp());

        setStatus(none);
        readOnce(); // the session ended elsewhere: the choice goes and the window reloads
        // Checked without waiting: the choice is dropped within the read itself, while the reload
        // goes on afterwards.
        QVERIFY(!window()->viewModel()->timesUp());
        QTRY_VERIFY(!window()->viewModel()->refreshing());
        // One call for the unchanged session, one for the read that found it gone and one from the
        // window's reload.
        QCOMPARE(m_tool->calls(u"focus status"_qs).size(), 3); // the two reads and the reload
    }
};

// The panel and the label are widgets and need an application object, which this main function
// creates. The moc include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestTodayHookup)
#include "tst_TodayHookup.moc"
