/*
 * Drives a TodayWindowController against a fake tool, in-memory settings and a fixed clock, and
 * checks how its window opens, changes level, reloads, signals and closes. init builds a new
 * controller for each test, with prepared answers for the tool's reads and callbacks that append
 * to one event list, so a test can compare the order of signals. Loading and starting are
 * asynchronous: a test opens the window, lets waitReady see the model settle, and then acts on it.
 * Checks made straight after a call, without waiting, test what the call itself does before any
 * reload ends.
 */
#include "../support/FakeTool.h"
#include "../support/MemoryDefaults.h"
#include "focus/AutofillPolicy.h"
#include "platform/FocusPanel.h"
#include "today/TodayView.h"
#include "today/TodayViewModel.h"
#include "today/TodayWindowController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>

using namespace tavolet;
using namespace std::chrono_literals;

namespace {

// The running session has worked 3700 seconds of a planned 60 minutes (3600 seconds), so it is 100
// seconds past its plan. Its id s1 and item w-1 match what timesUp builds for "s1".
QByteArray statusJSON(bool session)
{
    const QString running = QStringLiteral(
        R"({"id":"s1","startedAt":"2026-03-05T00:00:00Z","plannedMinutes":60,"workedSeconds":3700,)"
        R"("elapsedSeconds":3700,"items":[{"kind":"whirlwind","scrumId":42,"itemId":"w-1","text":"회의록 정리"}]})");
    // The session is inserted unquoted, so without one the field becomes a JSON null and not the
    // string "null".
    return QStringLiteral(R"({"enabled":true,"serverNow":"2026-03-05T01:00:00Z","session":%1})")
        .arg(session ? running : u"null"_qs)
        .toUtf8();
}

// Only the id varies, so a test can choose whether this state belongs to the session that
// statusJSON reports as running.
TimesUpState timesUp(const QString &sessionId)
{
    FocusStatus::Session session;
    session.id = sessionId;
    session.plannedMinutes = 60;
    session.items = { FocusStatus::Item { u"whirlwind"_qs, u"42"_qs, u"w-1"_qs, u"회의록 정리"_qs, false } };
    return TimesUpState(session, std::nullopt);
}

} // namespace

class TestTodayWindowController : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeTool> m_tool;
    std::unique_ptr<TodayWindowController> m_controller;
    QStringList m_events;

    // Asks the controller each time, because a model goes with its window: after a close there is
    // none, and the next opening makes another.
    TodayViewModel *model() const { return m_controller->viewModel(); }

    void waitReady()
    {
        QVERIFY(model());
        QTRY_COMPARE(model()->phase(), TodayViewModel::Phase::ready);
        QTRY_VERIFY(!model()->refreshing());
    }

private Q_SLOTS:
    void init()
    {
        m_tool = std::make_unique<FakeTool>();
        QVERIFY(m_tool->isValid());
        m_tool->answer(QStringLiteral("focus_status"), statusJSON(false));
        m_tool->answer(QStringLiteral("scrums_items_mine"), FakeTool::fixture("today-mine.json"));
        m_tool->answer(QStringLiteral("projects_list_--all"), FakeTool::fixture("today-projects.json"));
        m_tool->answer(QStringLiteral("scrums_items_candidates"), FakeTool::fixture("today-candidates.json"));
        auto defaults = std::make_shared<MemoryDefaults>();
        // The stored date is the day the clock below gives in UTC.
        defaults->setValue(AutofillPolicy::lastDateKey, QStringLiteral("2026-03-05"));
        m_controller = std::make_unique<TodayWindowController>(m_tool->runner(), defaults);
        // 2026-03-05 plus one hour is 01:00 UTC, the same instant as serverNow in statusJSON.
        m_controller->setClock(
            [] { return Instant(std::chrono::sys_days(std::chrono::year(2026) / 3 / 5) + 1h); });
        // A bare label stands in for the real view, so these tests exercise only the controller,
        // panel and model. aClosedWindowLeavesNothingBehind puts the real view back.
        m_controller->setViewFactory([](TodayViewModel *) { return new QLabel; });
        // Qt Test runs all test functions on one object, so events of the previous test would
        // still be listed.
        m_events.clear();
        m_controller->setOnClosed([this] { m_events << u"closed"_qs; });
        m_controller->setOnSessionChanged([this] { m_events << u"session changed"_qs; });
        m_controller->setOnConflict([this] { m_events << u"conflict"_qs; });
    }

    void cleanup()
    {
        // The controller was built on the tool's runner, so it goes before the tool.
        m_controller.reset();
        m_tool.reset();
    }

    // The arguments (false, true) stand for an automatic opening and (true, false) for one by the
    // user. The user's opening must raise the existing panel to floating and mark the existing
    // model, not build new ones.
    void automaticWindowIsPromotedByAUserOpening()
    {
        m_controller->show(false, true);
        QVERIFY(m_controller->isOpen());
        FocusPanel *panel = m_controller->panel();
        TodayViewModel *first = model();
        QCOMPARE(panel->level(), FocusPanel::Level::normal);
        QVERIFY(!first->userOpened());
        QVERIFY(panel->isVisible());
        // A window that opens by itself must not take the focus from what the user is doing.
        QVERIFY(QApplication::activeWindow() != panel);
        QCOMPARE(panel->windowTitle(), u"오늘 할 일"_qs);
        QCOMPARE(panel->size(), QSize(560, 640));
        waitReady();

        m_controller->show(false, true); // another automatic opening changes nothing
        QCOMPARE(panel->level(), FocusPanel::Level::normal);
        m_controller->show(true, false);
        QCOMPARE(m_controller->panel(), panel);
        QCOMPARE(model(), first);
        QCOMPARE(panel->level(), FocusPanel::Level::floating);
        QVERIFY(first->userOpened());
        QTRY_COMPARE(m_tool->calls(u"focus status"_qs).size(), 3); // every opening reloads
    }

    void timesUpForTheSameSessionKeepsTheChoice()
    {
        m_tool->answer(QStringLiteral("focus_status"), statusJSON(true));
        m_controller->showTimesUp(timesUp(u"s1"_qs), true);
        QCOMPARE(m_controller->panel()->level(), FocusPanel::Level::floating);
        waitReady();
        model()->setOutcome(TimesUpOutcome::keep);
        m_controller->showTimesUp(timesUp(u"s1"_qs), true);
        QCOMPARE(model()->timesUp()->outcome, TimesUpOutcome(TimesUpOutcome::keep));
        waitReady();

        m_controller->showTimesUp(timesUp(u"s2"_qs), true);
        // Checked before the event loop runs again: the reload that this call began will remove
        // s2's state.
        QCOMPARE(model()->timesUp()->sessionId, u"s2"_qs);
        QCOMPARE(model()->timesUp()->outcome, TimesUpOutcome(TimesUpOutcome::done));
        QTRY_VERIFY(!model()->timesUp()); // the reload finds s1 running: s2's choice no longer applies

        m_controller->showTimesUp(timesUp(u"s1"_qs), true);
        QVERIFY(model()->timesUp());
        m_controller->show(true, false);
        // No waiting here: the user's opening itself drops the state, before its reload has
        // answered.
        QVERIFY(!model()->timesUp());
        QVERIFY(!model()->board().timesUp);
    }

    void neitherModeTouchesTheChoiceWhileStarting()
    {
        m_tool->answer(QStringLiteral("focus_status"), statusJSON(true));
        m_controller->showTimesUp(timesUp(u"s1"_qs), true);
        waitReady();
        model()->setOutcome(TimesUpOutcome::keep);
        QVERIFY(model()->canStart());
        // The gate holds back the answer to the finish command, which keeps start() in progress
        // while both ways of opening are tried.
        m_tool->gate(QStringLiteral("focus_finish"));
        auto start = model()->start();
        QVERIFY(model()->starting());
        const std::optional<TimesUpState> before = model()->timesUp();

        m_controller->show(true, false);
        QCOMPARE(model()->timesUp(), before);
        m_controller->showTimesUp(timesUp(u"s2"_qs), true);
        QCOMPARE(model()->timesUp(), before);

        // The answer changes before the gate opens, so a status read after the finish sees no
        // running session.
        m_tool->answer(QStringLiteral("focus_status"), statusJSON(false));
        m_tool->openGate(QStringLiteral("focus_finish"));
        QTRY_VERIFY(!m_controller->isOpen());
        // Comparing the whole list proves that finish ran exactly once, and that the choice "keep"
        // is sent as the outcome "continue".
        QCOMPARE(m_tool->calls(u"focus finish"_qs),
            QStringList { u"focus finish --json-data {\"outcome\":\"continue\"}"_qs });
    }

    void aStartClosesTheWindowThenSignals()
    {
        m_controller->show(true, false);
        waitReady();
        // QPointer turns null when its object is deleted, so the test can tell a model the
        // controller has let go of from one that is really gone.
        QPointer<TodayViewModel> first = model();
        QPointer<FocusPanel> panel = m_controller->panel();
        QVERIFY(first->canStart()); // the recommended open task is preselected
        QCoro::waitFor(first->start());
        QCOMPARE(m_events, (QStringList { u"closed"_qs, u"session changed"_qs }));
        QVERIFY(!m_controller->isOpen());
        QVERIFY(!m_controller->viewModel());
        QTRY_VERIFY(!first && !panel); // both are deleted once the close has returned

        m_controller->show(true, false);
        QVERIFY(model());
        QVERIFY(
            !model()->board().isSelected(ItemRef { u"42"_qs, u"w-1"_qs })); // a fresh model: nothing read yet
    }

    void aClosedWindowLeavesNothingBehind()
    {
        m_controller->setViewFactory([](TodayViewModel *model) { return new TodayView(model); });
        // Qt keeps the pixmaps an icon has drawn in a shared cache under the icon's identity: a
        // window that makes its own icons leaves them there when it closes. So every window shows
        // the same images.
        QSet<qint64> images;
        // Image keys are collected while the window is still open, since its labels and buttons go
        // with it. Waiting for the panel's deletion, not just its closing, keeps the later widget
        // counts exact.
        const auto openAndClose = [&] {
            m_controller->show(true, false);
            waitReady();
            QPointer<FocusPanel> panel = m_controller->panel();
            for (const QLabel *label : panel->findChildren<QLabel *>())
                if (!label->pixmap().isNull())
                    images << label->pixmap().cacheKey();
            for (const QAbstractButton *button : panel->findChildren<QAbstractButton *>())
                if (!button->icon().isNull())
                    images << button->icon().cacheKey();
            panel->close();
            QTRY_VERIFY(!panel);
        };
        // The first round sets the baseline, so anything created once and then kept is not counted
        // as growth. If each window made five icons of its own, four more rounds would add 20 keys
        // to the set.
        openAndClose();
        const qsizetype drawn = images.size();
        // Without any image the comparison of set sizes below would pass while proving nothing.
        QVERIFY(drawn > 0);
        const int widgets = QApplication::allWidgets().size();
        const int children = m_controller->children().size();
        for (int i = 0; i < 4; ++i)
            openAndClose();
        QCOMPARE(images.size(), drawn);
        QCOMPARE(QApplication::allWidgets().size(), widgets);
        QCOMPARE(m_controller->children().size(), children);
    }

    void cancelClosesAndConflictIsRelayed()
    {
        m_controller->show(true, false);
        waitReady();
        m_tool->fail(
            QStringLiteral("focus_start"), u"FOCUS_SESSION_ACTIVE"_qs, u"이미 진행 중이에요"_qs, 409);
        QCoro::waitFor(model()->start());
        // The list holds the conflict alone: a refused start neither closes the window nor reports
        // a changed session.
        QCOMPARE(m_events, QStringList { u"conflict"_qs });
        QVERIFY(m_controller->isOpen());
        QVERIFY(model()->refreshing()); // the refused start reloads the window once it ends
        QTRY_VERIFY(!model()->refreshing());

        // Counted after the earlier reload has ended, so the one extra read can only come from
        // reloadIfOpen.
        const int reads = m_tool->calls(u"focus status"_qs).size();
        m_controller->reloadIfOpen();
        QTRY_COMPARE(m_tool->calls(u"focus status"_qs).size(), reads + 1);
        QTRY_VERIFY(!model()->refreshing());
        model()->cancel();
        QCOMPARE(m_events, (QStringList { u"conflict"_qs, u"closed"_qs }));
        QVERIFY(!m_controller->isOpen());
    }
};

QTEST_MAIN(TestTodayWindowController)
#include "tst_TodayWindowController.moc"
