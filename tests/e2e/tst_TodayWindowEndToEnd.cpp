// The today window against the local service's demo seed, on a real X display: the morning
// routine (tick an item, add a task typed in Hangul, pick two items, start), and pictures of the
// window's screens when TAVOLET_SHOTS_DIR names a folder.
#include "../support/FakeTool.h"
#include "../support/MemoryDefaults.h"
#include "AppDelegate.h"
#include "LocalService.h"
#include "XvfbSession.h"
#include "focus/FocusStatus.h"
#include "menu/TimesUpState.h"
#include "menu/TodayHookup.h"
#include "platform/Appearance.h"
#include "platform/Defaults.h"
#include "platform/FocusPanel.h"
#include "platform/StatusItem.h"
#include "today/BoardView.h"
#include "today/BottomBar.h"
#include "today/CardView.h"
#include "today/RowView.h"
#include "today/StateScreen.h"
#include "today/TimesUpBanner.h"
#include "today/TodayTextField.h"
#include "today/TodayView.h"
#include "today/TodayViewModel.h"
#include "today/TodayWindowController.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorotask.h>

using namespace tavolet;

namespace {

/// Types `text` the way an input method delivers it: committed syllables.
void type(QWidget *widget, const QString &text)
{
    // The event carries a commit text and no text in composition, as when a syllable is finished.
    // sendEvent delivers it before returning, so the caller can look at the field at once.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(widget, &commit);
}

/// Ten scrums of fifty tasks; `doneItem` (scrum 0's first task) marked done or not.
QByteArray tenByFifty(bool doneItem)
{
    // Builds 500 rows whose content depends only on the indexes, so two calls with different
    // `doneItem` differ in one value: the state of row "i-0-0". That makes the second answer a
    // reload with exactly one change.
    QJsonArray scrums;
    for (int scrum = 0; scrum < 10; ++scrum) {
        QJsonArray items;
        for (int item = 0; item < 50; ++item) {
            // Identifiers stay unique because a scrum has fewer than 100 tasks: task 7 of scrum 2
            // is APP-207. Every third task from the first is a sprint task, and every fourth is
            // done, apart from the very first, which follows `doneItem`.
            items.append(QJsonObject { { u"id"_qs, QStringLiteral("i-%1-%2").arg(scrum).arg(item) },
                { u"kind"_qs, item % 3 ? u"whirlwind"_qs : u"sprint"_qs },
                { u"issue"_qs,
                    QJsonObject { { u"identifier"_qs, QStringLiteral("APP-%1").arg(scrum * 100 + item) } } },
                { u"text"_qs, QStringLiteral("%1번 업무 정리와 검토 — 회의 메모 반영").arg(item + 1) },
                { u"done"_qs, scrum == 0 && item == 0 ? doneItem : item % 4 == 0 } });
        }
        // The scrum numbers start at 1 while the row ids count from 0, so the card "1" holds the
        // rows "i-0-…".
        scrums.append(QJsonObject { { u"scrumId"_qs, scrum + 1 }, { u"projectId"_qs, scrum + 1 },
            { u"projectName"_qs, QStringLiteral("프로젝트 %1").arg(scrum + 1) },
            { u"revision"_qs, u"r-1"_qs }, { u"items"_qs, items } });
    }
    return QJsonDocument(QJsonObject { { u"date"_qs, u"2026-12-16"_qs }, { u"scrums"_qs, scrums } })
        .toJson(QJsonDocument::Compact);
}

const QByteArray idleStatus = R"({"enabled":true,"serverNow":"2026-12-16T01:00:00Z","session":null})";

/// Peak resident memory of a process, in kilobytes ("VmHWM").
qint64 peakResidentKB(const QString &pid = QStringLiteral("self"))
{
    // The kernel's line looks like "VmHWM:   123456 kB": six characters are cut off, the rest is
    // trimmed, and the first word is the number. The mark never falls while the process lives.
    // Returns -1 when the process is gone or the line is absent.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace

// All tests share one seeded store, and some build on the one before: morningRoutine() starts the
// session that timesUpBanner() lets run over, and disabledScreen() stops it. The window comes
// either from open() or, in morningRoutine(), from the application itself; m_panel and m_view
// point to it in both cases, so the helpers work for either.
class TestTodayWindowEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Needs m_dir for its paths, so it has to be declared after it.
    LocalService m_service { m_dir.filePath(u"dovrik.db"_qs), m_dir.filePath(u"home"_qs) };
    std::shared_ptr<MemoryDefaults> m_defaults = std::make_shared<MemoryDefaults>();
    std::unique_ptr<TodayViewModel> m_model; // the model of a window opened without the controller
    // Guarded, because in morningRoutine() the panel belongs to the application: if it is
    // destroyed there, this becomes null and close() does not delete it again.
    QPointer<FocusPanel> m_panel;
    // Not guarded, so it has to be cleared by hand whenever the window goes.
    TodayView *m_view = nullptr;
    int m_started = 0;

    QJsonObject service(const QStringList &arguments) { return m_service.answer(arguments); }

    QByteArray statusBytes()
    {
        // Turns the answer back into the bytes that FocusStatus::decode() takes.
        return QJsonDocument(service({ u"focus"_qs, u"status"_qs, u"--json-data"_qs, u"{}"_qs }))
            .toJson(QJsonDocument::Compact);
    }

    CLIRunner runner() const
    {
        const CLIRunner::Environment environment = m_service.runnerEnvironment();
        return CLIRunner(
            environment, [] { return std::optional<QString>(); }, 30.0);
    }

    /// Opens the window the way its controller does, and waits until the first load is over.
    void open(const std::function<void(TodayViewModel &)> &mode = {}, std::optional<CLIRunner> tool = {})
    {
        // The order counts: `mode` runs before the view is made, so the view is built on a model
        // already set up and slots connected in `mode` come before the view's own. The callbacks
        // are in place before load() can need them.
        m_model = std::make_unique<TodayViewModel>(tool.value_or(runner()), m_defaults);
        m_model->setUserOpened(true);
        if (mode)
            mode(*m_model);
        m_view = new TodayView(m_model.get());
        m_panel = new FocusPanel(TodayView::title, QSize(560, 640), QSize(480, 480), m_view, {});
        m_model->setOnCancel([this] { m_panel->close(); });
        m_model->setOnStarted([this] {
            m_panel->close();
            ++m_started;
        });
        m_panel->present(true);
        m_model->load();
        // Both conditions are needed: the phase tells that a first result is there, the flag that
        // no refresh is still changing the board.
        QTRY_VERIFY_WITH_TIMEOUT(
            !m_model->refreshing() && m_model->phase() != TodayViewModel::Phase::loading, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(QTest::qWaitForWindowExposed(m_panel), 5000);
    }

    /// The tool answers with ten scrums of fifty tasks and an idle status.
    static void scriptTenByFifty(const FakeTool &tool)
    {
        // Each key is the command line with its words joined by underscores. The list and the
        // autofill give the same rows, so filling the board adds nothing to it.
        tool.answer(u"focus_status"_qs, idleStatus);
        tool.answer(u"scrums_items_mine"_qs, tenByFifty(false));
        tool.answer(u"scrums_items_autofill"_qs, tenByFifty(false));
        tool.answer(u"projects_list_--all"_qs, R"({"records":[]})");
        tool.answer(u"scrums_items_candidates"_qs, R"({"issues":[]})");
    }

    TodayViewModel *model() const { return m_view ? m_view->model() : nullptr; }

    void close()
    {
        // The panel goes before the model, because its view keeps a pointer to the model. The
        // panel may already be gone, or may never have been made when a test failed early.
        if (m_panel) {
            m_panel->close();
            delete m_panel;
        }
        m_model.reset();
        m_view = nullptr;
    }

    /// Saves what the X server shows of the window, when pictures are asked for.
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TAVOLET_SHOTS_DIR");
        if (folder.isEmpty())
            return;
        QTest::qWait(400); // spinners settle, the compositor catches up
        QDir().mkpath(folder);
        // Takes the pixels from the screen instead of asking the widget to paint itself, so the
        // picture shows what is really on display.
        const QPixmap picture = m_panel->screen()->grabWindow(m_panel->winId());
        QVERIFY(picture.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    }

    RowView *row(const QString &title) const
    {
        // Matches the title or the text and returns the first hit, or null. Callers that wait for
        // a change look the row up again on each try, because a reload may replace it.
        for (CardView *card : m_view->boardView()->cardViews()) {
            for (RowView *view : card->rowViews()) {
                if (view->row().title == title || view->row().text == title)
                    return view;
            }
        }
        return nullptr;
    }

    static void clickRow(RowView *row)
    {
        // Somewhere on the title, away from the check box and the hover buttons.
        QTest::mouseMove(row, QPoint(row->width() / 2, row->height() / 2));
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
    }

private Q_SLOTS:
    void initTestCase()
    {
        Appearance::apply(false); // the application's own look, as it sets it at start-up
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFile::exists(LocalService::binary()), "dovrik-local is built with the tests");
        // An answer without content means that the service failed.
        QVERIFY(!service({ u"admin"_qs, u"seed"_qs }).isEmpty());
    }

    void cleanup()
    {
        // Runs after every test and data row, also after a failed one, so no window and no dark
        // look is carried into the next.
        close();
        Appearance::apply(false);
    }

    void readyBoardInBothAppearances_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }

    void readyBoardInBothAppearances()
    {
        QFETCH(bool, dark);
        Appearance::apply(dark);
        QElapsedTimer opening;
        opening.start();
        open();
        QCOMPARE(model()->phase(), TodayViewModel::Phase::ready);
        QTRY_VERIFY(!m_view->boardView()->cardViews().isEmpty());
        qInfo("opening to a drawn board: %lld ms", qint64(opening.elapsed()));
        QVERIFY(m_view->boardView()->cardViews().first()->isVisible());
        shot(dark ? u"today-ready-dark"_qs : u"today-ready-light"_qs);
    }

    // Figures for the closing note; nothing here is timed against a limit.
    void tenCardsOfFiftyRows()
    {
        FakeTool tool;
        QVERIFY(tool.isValid());
        scriptTenByFifty(tool);
        QElapsedTimer clock;
        clock.start();
        // The views' share of a reload: from the board's change signal to the last of its slots.
        QElapsedTimer viewClock;
        qint64 viewNanoseconds = 0;
        open(
            [&](TodayViewModel &model) {
                // Qt calls slots in the order they were connected. `mode` runs before the view
                // exists, so this slot comes first and starts the clock before the view's slots
                // run.
                connect(&model, &TodayViewModel::boardChanged, this, [&] { viewClock.start(); });
            },
            tool.runner());
        // Connected after open() has built the view, so it runs after the view's slots. The time
        // between the two slots is what the views needed.
        connect(m_model.get(), &TodayViewModel::boardChanged, this,
            [&] { viewNanoseconds += viewClock.nsecsElapsed(); });
        QCOMPARE(m_view->boardView()->cardViews().size(), 10);
        // Drawing is forced here, so the figure below covers a board that is painted and not only
        // loaded.
        QApplication::processEvents();
        m_panel->repaint();
        qInfo("10 x 50: opening to a drawn board %lld ms, %lld widgets", qint64(clock.elapsed()),
            qint64(QApplication::allWidgets().size()));

        // A status-driven reload in which one row changed.
        tool.answer(u"scrums_items_mine"_qs, tenByFifty(true));
        // The widgets that exist before the reload; one found later that is not among them was
        // made by it.
        const QList<QWidget *> all = QApplication::allWidgets();
        const QSet<QWidget *> before(all.cbegin(), all.cend());
        clock.restart();
        // Drops what the first load added, so the sum covers this reload alone.
        viewNanoseconds = 0;
        // Runs the event loop until the load has finished. The time includes running the tool,
        // which is why the views' share is measured apart.
        QCoro::waitFor(m_model->load());
        const qint64 loaded = clock.elapsed();
        m_panel->repaint();
        int created = 0;
        for (QWidget *widget : QApplication::allWidgets())
            created += before.contains(widget) ? 0 : 1;
        qInfo("10 x 50: reload with one changed row %lld ms (%lld ms with the repaint), %d widgets created",
            loaded, qint64(clock.elapsed()), created);
        // Nanoseconds to milliseconds: 2500000 is shown as 2.50.
        qInfo("10 x 50: the views' work on that reload %.2f ms", viewNanoseconds / 1e6);
        // Proves that the changed answer reached the board; without it, a reload that did nothing
        // would also create no widgets.
        QVERIFY(m_view->boardView()->cardView(u"1"_qs)->rowView(u"i-0-0"_qs)->row().done);
        // Rows have to be updated in place. Rebuilding just one card would show up here as at
        // least fifty new widgets.
        QCOMPARE(created, 0);
        qInfo("test process peak resident memory: %lld kB", peakResidentKB());
    }

    void applicationMemoryWithTenCardsOfFiftyRows()
    {
        FakeTool tool;
        QVERIFY(tool.isValid());
        scriptTenByFifty(tool);
        // The real program in a process of its own, so the figure is free of the test's own
        // memory. Its settings folder lies in the temporary folder, and it is put on the X
        // display.
        QProcess app;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DOVRIK_CLI"_qs, tool.path());
        environment.insert(u"FAKE_DOVRIK_DIR"_qs, tool.dir());
        environment.insert(u"XDG_CONFIG_HOME"_qs, m_dir.filePath(u"app-config"_qs));
        environment.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
        app.setProcessEnvironment(environment);
        app.start(QStringLiteral(TAVOLET_BINARY_DIR "/src/app/Tavolet"), { u"--show-picker"_qs });
        QVERIFY(app.waitForStarted());
        // The window is drawn once every card has been read.
        QTRY_VERIFY_WITH_TIMEOUT(tool.calls(u"scrums items candidates"_qs).size() >= 10, 20000);
        // The last card's answer has arrived but may not be drawn yet; the peak should include the
        // drawing.
        QTest::qWait(2000);
        // Has to be read while the program runs, because its entry in /proc disappears with it.
        const qint64 peak = peakResidentKB(QString::number(app.processId()));
        qInfo("application peak resident memory with the today window on 10 x 50 rows: %lld kB", peak);
        QVERIFY(peak > 0);
        app.terminate();
        app.waitForFinished(5000);
    }

    void morningRoutine()
    {
        // Launched as with "--show-picker", against the service, with a tray host.
        const QProcessEnvironment environment = m_service.processEnvironment();
        // Set in this process, before the delegate is made, because the delegate is given no
        // runner and no environment of its own.
        for (const QString &key : { u"DOVRIK_LOCAL_DB"_qs, u"HOME"_qs })
            qputenv(key.toUtf8(), environment.value(key).toUtf8());
        qputenv("DOVRIK_CLI", LocalService::binary().toUtf8());
        auto defaults = std::make_shared<Defaults>(m_dir.filePath(QStringLiteral("defaults.conf")));
        AppDelegate app(LaunchWindow::picker, defaults);
        app.applicationDidFinishLaunching();
        TodayWindowController *window = app.menuController()->today()->window();
        // The model may not exist yet on the first tries, so it is tested before it is used.
        QTRY_VERIFY_WITH_TIMEOUT(window->viewModel()
                && window->viewModel()->phase() == TodayViewModel::Phase::ready
                && !window->viewModel()->refreshing(),
            20000);
        // Lends the application's window to the helpers, so row() and model() work on it as they
        // do after open().
        m_panel = window->panel();
        m_view = qobject_cast<TodayView *>(m_panel->rootView());
        QVERIFY(m_view);
        QVERIFY(QTest::qWaitForWindowExposed(m_panel));

        // Tick an item off.
        RowView *mail = row(u"고객 문의 메일 답장"_qs);
        QVERIFY(mail);
        QVERIFY(!mail->row().done);
        QTest::mouseClick(mail->checkBox(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(
            row(u"고객 문의 메일 답장"_qs) && row(u"고객 문의 메일 답장"_qs)->row().done, 10000);
        QCOMPARE(row(u"고객 문의 메일 답장"_qs), mail); // the row was updated, not made again

        // A whirlwind task typed in Hangul, its last syllable still being composed on Return.
        CardView *card = m_view->boardView()->cardViews().first();
        TodayTextField *field = card->draftField();
        QTest::mouseClick(field, Qt::LeftButton);
        // The focus comes from the X server some time after the click, and text sent before that
        // would not be a fair test.
        QTRY_COMPARE(QApplication::focusWidget(), field);
        type(field, u"주간 보고서 작"_qs);
        // This syllable is still in composition, so the field shows it but text() does not contain
        // it yet.
        QInputMethodEvent composing(u"성"_qs, {});
        QApplication::sendEvent(field, &composing);
        QCOMPARE(field->text(), u"주간 보고서 작"_qs);
        // Return has to take the open syllable along: "작" and "성" together make the title waited
        // for below.
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(!field->isEnabled()); // the card is busy while the task is written
        QTRY_VERIFY_WITH_TIMEOUT(row(u"주간 보고서 작성"_qs), 10000);
        QTRY_COMPARE(field->text(), QString());
        QCOMPARE(QApplication::focusWidget(), field); // the focus stays for the next task

        // Pick exactly two open items (the recommended one may already be picked).
        for (const QString &title : { u"주간 보고서 작성"_qs, u"배포 체크리스트 확인"_qs }) {
            RowView *view = row(title);
            QVERIFY2(view, qPrintable(title));
            // A click switches the choice over, so a row that is already picked must be left
            // alone.
            if (!view->state().selected)
                clickRow(view);
            QTRY_VERIFY(row(title)->state().selected);
        }
        // Each turn takes back one row that is not among the two wanted. With three picked, one
        // turn is enough. If the count is too high but no such row is found, the check ends the
        // test instead of looping for ever.
        while (model()->board().selectedCount() > 2) {
            RowView *extra = nullptr;
            for (CardView *c : m_view->boardView()->cardViews())
                for (RowView *r : c->rowViews())
                    if (r->state().selected && r->row().text != u"주간 보고서 작성"_qs
                        && r->row().text != u"배포 체크리스트 확인"_qs)
                        extra = r;
            QVERIFY(extra);
            clickRow(extra);
        }
        QCOMPARE(model()->board().selectedCount(), 2);
        QCOMPARE(m_view->bottomBar()->countLabel()->text(), u"집중 2개 선택"_qs);

        // Start: the window closes and the tray shows the session.
        QVERIFY(m_view->bottomBar()->startButton()->isEnabled());
        QTest::mouseClick(m_view->bottomBar()->startButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isOpen(), 10000);
        // The window has closed and its view may go with it, so the plain pointer is dropped here.
        m_view = nullptr;
        // Asks the service itself, so the result does not rest on what the application believes.
        const QJsonObject session = service({ u"focus"_qs, u"status"_qs, u"--json-data"_qs, u"{}"_qs })
                                        .value(u"session"_qs)
                                        .toObject();
        QCOMPARE(session.value(u"items"_qs).toArray().size(), 2);
        QCOMPARE(session.value(u"plannedMinutes"_qs).toInt(), 120);
        QSystemTrayIcon *tray = app.menuController()->statusItem()->trayIcon();
        QVERIFY(tray);
        QTRY_VERIFY_WITH_TIMEOUT(
            app.menuController()->status() && app.menuController()->status()->session, 10000);
        // The plan of 120 minutes reads 2:00 at first and 1:59 once some of it has passed, so
        // either is right.
        QTRY_VERIFY_WITH_TIMEOUT(
            tray->toolTip().startsWith(u"● 2:00"_qs) || tray->toolTip().startsWith(u"● 1:59"_qs), 10000);
    }

    void timesUpBanner()
    {
        // The session of the routine above runs past its plan.
        service({ u"admin"_qs, u"clock"_qs, u"advance"_qs, u"--json-data"_qs, u"{\"minutes\":125}"_qs });
        // 125 minutes have gone by on a plan of 120, so the session is at least five minutes over.
        const FocusStatus status = FocusStatus::decode(statusBytes(), std::chrono::system_clock::now());
        QVERIFY(status.session);
        // Applied before the view is built, as open() promises.
        open([&](TodayViewModel &model) {
            model.applyTimesUpMode(TimesUpState(*status.session, std::nullopt));
        });
        QVERIFY(model()->timesUp());
        QVERIFY(m_view->timesUpBanner()->isVisible());
        QCOMPARE(m_view->bottomBar()->laterButton()->text(), u"나중에"_qs);
        shot(u"today-times-up"_qs);
    }

    void disabledScreen()
    {
        // The session is stopped first, so the window is opened on a service that is idle as well
        // as switched off.
        service({ u"focus"_qs, u"finish"_qs, u"--json-data"_qs, u"{\"outcome\":\"stop\"}"_qs });
        service({ u"focus"_qs, u"settings"_qs, u"set"_qs, u"--json-data"_qs, u"{\"enabled\":false}"_qs });
        open();
        QCOMPARE(model()->phase(), TodayViewModel::Phase::disabled);
        // QCOMPARE needs both sides to be of one type, hence the cast to the base class.
        QCOMPARE(m_view->content()->currentWidget(), static_cast<QWidget *>(m_view->disabledScreen()));
        shot(u"today-disabled"_qs);
        // The store is shared, so recording is switched on again for the tests that follow.
        service({ u"focus"_qs, u"settings"_qs, u"set"_qs, u"--json-data"_qs, u"{\"enabled\":true}"_qs });
    }

    void failedScreen()
    {
        // With the login expired the first load fails, and open() returns all the same because the
        // phase has left loading.
        service({ u"admin"_qs, u"login"_qs, u"expire"_qs });
        open();
        QCOMPARE(model()->phase(), TodayViewModel::Phase::failed);
        QVERIFY(model()->loadError());
        shot(u"today-failed"_qs);
        // Leaves the shared store signed in again.
        service({ u"admin"_qs, u"login"_qs, u"restore"_qs });
    }
};

int main(int argc, char *argv[])
{
    return runOnPrivateDisplay<TestTodayWindowEndToEnd>(argc, argv);
}

#include "tst_TodayWindowEndToEnd.moc"
