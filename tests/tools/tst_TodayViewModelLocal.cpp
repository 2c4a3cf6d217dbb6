// The today view model against the real dovrik-local: the whole planning flow, start to the next
// start, over the tool contract as the service answers it.
#include "../support/MemoryDefaults.h"
#include "DovrikLocalHarness.h"
#include "focus/AutofillPolicy.h"
#include "today/TodayViewModel.h"

#include <QElapsedTimer>
#include <QFile>
#include <qcoro/qcorotask.h>

using namespace tavolet;
using namespace tavolet::test;

// Drives a TodayViewModel through real tool processes, with a DovrikLocal harness and in-memory
// defaults made afresh for each test. One test starts a session from the board, moves the tool's
// clock past its end, then finishes it and starts another from a second model, checking each step
// against what the tool itself reports. The other test counts the processes behind one load and
// times repeated loads and single reads. Both reach the tool through the same runner helper, which
// can be pointed at another executable.
class TestTodayViewModelLocal : public QObject
{
    Q_OBJECT

    std::unique_ptr<DovrikLocal> m_tool;
    // Shared by the models of one test, so what one model stores is there when the next one loads.
    std::shared_ptr<MemoryDefaults> m_defaults;

    // Copies the harness's environment into the runner, so the harness must already exist. The
    // executable is inserted last and therefore wins over an inherited value of that variable.
    CLIRunner runner(const QString &program = DovrikLocal::program()) const
    {
        CLIRunner::Environment environment;
        const QProcessEnvironment &process = m_tool->environment();
        for (const QString &key : process.keys())
            environment.insert(key, process.value(key));
        environment.insert(CLIRunner::executableVariable, program);
        return CLIRunner(environment, [] { return std::optional<QString>(); });
    }

    // Blocks until the load coroutine has finished. It does not check the outcome, so callers look
    // at the phase themselves.
    std::unique_ptr<TodayViewModel> loadedModel()
    {
        auto model = std::make_unique<TodayViewModel>(runner(), m_defaults);
        model->setUserOpened(true);
        QCoro::waitFor(model->load());
        return model;
    }

    /// Clears the selection, then selects the first `count` selectable rows.
    static void select(TodayViewModel &model, int count)
    {
        for (const ItemRef &ref : model.board().selection)
            model.toggleSelection(ref);
        for (const BoardCard &card : model.board().cards) {
            for (const BoardRow &row : card.rows) {
                const ItemRef ref { card.scrumId, row.itemId };
                // Runs out quietly when there are fewer selectable rows than asked for, so callers
                // check the resulting number. With a count of 2 and three selectable rows, the
                // first two are toggled and the third is passed over at 0.
                if (count > 0 && model.isRowSelectable(ref)) {
                    model.toggleSelection(ref);
                    --count;
                }
            }
        }
    }

private Q_SLOTS:
    void init()
    {
        // This state is static and would otherwise carry over from one test to the next.
        TodayViewModel::resetAutofillUnavailable();
        m_tool = std::make_unique<DovrikLocal>();
        m_tool->seed();
        m_defaults = std::make_shared<MemoryDefaults>();
    }

    // Qt Test calls this even after a failed check has returned early from the test.
    void cleanup() { m_tool.reset(); }

    void planStartThenFinishAndStartTheNext()
    {
        auto first = loadedModel();
        QCOMPARE(first->phase(), TodayViewModel::Phase::ready);
        QVERIFY(first->board().cards.size() >= 2);
        QVERIFY(!first->board().projectsWithoutScrum.isEmpty());
        QVERIFY(!first->candidates().isEmpty());
        select(*first, 2);
        QCOMPARE(first->board().selectedCount(), 2);
        first->setMinutesText(QStringLiteral("60"));
        int started = 0;
        first->setOnStarted([&] { ++started; });
        QVERIFY(first->canStart());
        QCoro::waitFor(first->start());
        QCOMPARE(started, 1);
        QVERIFY(!first->notice());

        const FocusStatus running = m_tool->status();
        QVERIFY(running.session);
        QCOMPARE(running.session->plannedMinutes, 60);
        QCOMPARE(running.session->items.size(), 2);
        // The planned length must also have reached the defaults, which outlive this model.
        QCOMPARE(m_defaults->integer(FocusMinutes::lastUsedKey), std::optional<qint64>(60));

        // The planned hour has passed: finish as done and start the next session in one walk.
        m_tool->must(words("admin clock advance"), { { QStringLiteral("minutes"), 61 } });
        // The clock moved 61 minutes against a plan of 60, so this fresh model loads a session
        // that is one minute over.
        auto next = loadedModel();
        QVERIFY(next->board().sessionActive);
        // Starting is refused while the old session is unresolved; the mode, outcome and selection
        // set below together make it possible.
        QVERIFY(!next->canStart());
        const FocusStatus overtime = m_tool->status();
        next->applyTimesUpMode(TimesUpState(*overtime.session, std::nullopt));
        next->setOutcome(TimesUpOutcome::done);
        select(*next, 1);
        int conflicts = 0;
        next->setOnStarted([&] { ++started; });
        next->setOnConflict([&] { ++conflicts; });
        QVERIFY(next->canStart());
        QCoro::waitFor(next->start());
        // Both models' callbacks raise the same counter, so 2 means one start each.
        QCOMPARE(started, 2);
        QCOMPARE(conflicts, 0);
        QVERIFY(!next->notice());

        const FocusStatus after = m_tool->status();
        QVERIFY(after.session);
        // A differing id rules out that the first session is merely still running.
        QVERIFY(after.session->id != running.session->id);
        QCOMPARE(after.session->items.size(), 1);
        QVERIFY(after.lastSession);
        // The finished session's items were ticked off on their scrums.
        const MineResponse mine = m_tool->mine();
        // Walks the items recorded before the finish, since the tool's current session now holds
        // the new selection.
        for (const FocusStatus::Item &item : running.session->items) {
            const MineResponse::Scrum scrum = m_tool->scrum(*item.scrumId);
            const auto row = std::find_if(scrum.items.cbegin(), scrum.items.cend(),
                [&](const MineResponse::Item &i) { return i.id == *item.itemId; });
            QVERIFY(row != scrum.items.cend());
            QVERIFY(row->done);
        }
    }

    /// Not a check: the figures of a full load for the report (wall time, tool processes, and
    /// the slowest single read for comparison).
    void fullLoadFigures()
    {
        // A wrapper that logs each call counts the processes of one load.
        const QString log = m_tool->home() + QStringLiteral("/calls.log");
        const QString wrapper = m_tool->home() + QStringLiteral("/dovrik");
        QDir().mkpath(m_tool->home());
        QFile script(wrapper);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // "$@" hands the arguments on unchanged, and exec replaces the shell, so the caller gets
        // the tool's own output and exit status.
        script.write(QStringLiteral("#!/bin/sh\necho \"$*\" >>'%1'\nexec '%2' \"$@\"\n")
                         .arg(log, DovrikLocal::program())
                         .toUtf8());
        // Must come before the first run: it flushes the script, and Linux can refuse to execute a
        // file still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Set before any load, so the counted load and the timed ones start from the same stored
        // date.
        m_defaults->setValue(AutofillPolicy::lastDateKey, DovrikLocal::today());
        {
            TodayViewModel counted(runner(wrapper), m_defaults);
            QCoro::waitFor(counted.load());
            QCOMPARE(counted.phase(), TodayViewModel::Phase::ready);
        }
        QFile calls(log);
        QVERIFY(calls.open(QIODevice::ReadOnly));
        // Each call appends one line, so newlines equal processes as long as no argument contains
        // a line break.
        const int processes = int(calls.readAll().count('\n'));

        constexpr int rounds = 10;
        qint64 loadTotal = 0;
        for (int i = 0; i < rounds; ++i) {
            // Uses the plain runner, which keeps the wrapper's shell and logging out of the times.
            // Construction is left out too, as the timer starts after it.
            TodayViewModel model(runner(), m_defaults);
            QElapsedTimer timer;
            timer.start();
            QCoro::waitFor(model.load());
            loadTotal += timer.nsecsElapsed();
            QCOMPARE(model.phase(), TodayViewModel::Phase::ready);
        }

        const CLIRunner single = runner();
        const QString date = QStringLiteral("{\"date\":\"%1\"}").arg(DovrikLocal::today());
        const QList<QStringList> reads {
            { QStringLiteral("focus"), QStringLiteral("status"), QStringLiteral("--json-data"),
                QStringLiteral("{}") },
            { QStringLiteral("scrums"), QStringLiteral("items"), QStringLiteral("mine"),
                QStringLiteral("--json-data"), date },
            { QStringLiteral("projects"), QStringLiteral("list"), QStringLiteral("--all") },
            { QStringLiteral("scrums"), QStringLiteral("items"), QStringLiteral("candidates"),
                QStringLiteral("--json-data"), QStringLiteral("{\"scrumId\":\"1\"}") },
        };
        double slowest = 0;
        QString slowestName;
        for (const QStringList &read : reads) {
            qint64 total = 0;
            for (int i = 0; i < rounds; ++i) {
                QElapsedTimer timer;
                timer.start();
                QCoro::waitFor(single.run(read));
                total += timer.nsecsElapsed();
            }
            // Nanoseconds summed over the rounds become average milliseconds: 250,000,000 ns over
            // 10 rounds gives 25 ms.
            const double ms = double(total) / rounds / 1e6;
            if (ms > slowest) {
                slowest = ms;
                // Three words are needed to tell "scrums items mine" from "scrums items
                // candidates".
                slowestName = read.mid(0, 3).join(u' ');
            }
        }
        qInfo("full load: %.1f ms on average over %d loads, %d tool processes; slowest single read (%s): "
              "%.1f ms",
            double(loadTotal) / rounds / 1e6, rounds, processes, qPrintable(slowestName), slowest);
    }
};

// Runs under a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestTodayViewModelLocal)
#include "tst_TodayViewModelLocal.moc"
