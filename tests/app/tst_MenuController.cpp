/*
 * Drives MenuController against a fake command-line tool: a test sets what each command prints,
 * lets the controller read or act, then checks the menu, the tray item and the log of commands
 * that ran. Commands are named with underscores when an answer is set, as in focus_status, but are
 * logged with spaces and their JSON. Reads and commands are coroutines, so a test either waits for
 * one to finish or polls until nothing is in flight. The clock is injected and moves only when a
 * test moves it, which makes the times in titles exact.
 */
#include "../support/FakeTool.h"
#include "focus/AuthState.h"
#include "focus/StatusFormatter.h"
#include "menu/MenuController.h"
#include "menu/MenuModel.h"
#include "menu/StatusMenu.h"
#include "panels/BreakPanelController.h"
#include "platform/Defaults.h"
#include "platform/MemoPrompt.h"
#include "platform/StatusItem.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>
#include <csignal>

using namespace tavolet;
using namespace std::chrono_literals;

namespace {

// The same instant as the clock set in init(), so server time and app time agree and add no offset
// to the figures.
const QString serverNow = QStringLiteral("2026-12-16T01:00:00Z");
// Offscreen there is no tray host, so the ring cannot be hidden: its switch is checked and off.
const QString ringSwitchLine = QStringLiteral("링 보이기 [x] (off)");

// The session text goes in as raw JSON: pass either null or an object from sessionJSON(). All
// values are given to a single arg() call, so a percent sign and digit inside the session text
// would not be replaced by mistake.
QByteArray statusJSON(const QString &session, bool enabled = true)
{
    return QStringLiteral(R"({"enabled":%1,"serverNow":"%2","session":%3})")
        .arg(enabled ? u"true"_qs : u"false"_qs, serverNow, session)
        .toUtf8();
}

// Both workedSeconds and elapsedSeconds hold %2, so they are equal. The extra text lands inside
// the object after the items array and has to bring its own leading comma. It is filled in last,
// so nothing in it is taken for a place marker.
QString sessionJSON(int planned, int worked, const QString &extra = {})
{
    return QStringLiteral(
        R"({"id":"s1","startedAt":"2026-12-16T00:00:00Z","plannedMinutes":%1,)"
        R"("workedSeconds":%2,"elapsedSeconds":%2,"items":[{"kind":"task","text":"보고서 쓰기"}])"
        R"(%3})")
        .arg(planned)
        .arg(worked)
        .arg(extra);
}

// The tests pass this as the tool's error output together with exit code 1. The status here is the
// code inside the JSON, not the exit code. The message is inserted without escaping, so it must
// not contain quotes or line breaks.
QByteArray errorJSON(const char *code, const QString &message, int status)
{
    return QStringLiteral(R"({"apiCode":"%1","error":"%2","status":%3})")
        .arg(QString::fromLatin1(code), message)
        .arg(status)
        .toUtf8();
}

} // namespace

// Each test starts with a new fake tool, a new controller, a clock at 01:00 UTC and a status
// answer without a session; whatever else it needs it sets up itself. Functions ending in _data
// supply the rows for the test of the same name.
class TestMenuController : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeTool> m_tool;
    // The controller asks for the time through a lambda that reads this field. Changing it alone
    // updates nothing on screen; a tick(), a read or a rebuild has to follow.
    Instant m_now;
    std::unique_ptr<MenuController> m_controller;

    // A later answer for the same key takes the place of the earlier one, which is how a test
    // turns a good read into a failing one midway.
    void answer(const QString &key, const QByteArray &out, const QByteArray &err = {}, int exit = 0)
    {
        m_tool->answer(key, out, err, exit);
    }
    QStringList calls(const QString &prefix = {}) const { return m_tool->calls(prefix); }

    // Waits in a nested event loop until the read has finished, so its effects can be checked on
    // the next line. A sign-in that the read sets off may still be running afterwards.
    void readOnce() { QCoro::waitFor(m_controller->readStatusOnce()); }

    /// The top-level menu below its header as text: "-" for separators, " (off)" for disabled
    /// items, "[x]"/"[ ]" for switches.
    QStringList menuLines() const
    {
        QStringList lines;
        const QList<QAction *> items = m_controller->menu()->actions();
        // The two fixed entries are checked here and left out of the result, so expected lists
        // start at the first line that depends on state. If they are missing or out of place, the
        // odd result makes every comparison fail with a visible reason.
        if (items.size() < 2 || items.at(0) != m_controller->statusMenu()->headerItem()
            || !items.at(1)->isSeparator())
            return { u"(no header)"_qs };
        for (QAction *item : items.mid(2)) {
            if (item->isSeparator()) {
                lines << QStringLiteral("-");
                continue;
            }
            QString line = item->text();
            if (item->isCheckable())
                line += item->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
            if (!item->isEnabled())
                line += QStringLiteral(" (off)");
            lines << line;
        }
        return lines;
    }

    QAction *item(QMenu *menu, const QString &text) const
    {
        // Only the direct entries of this menu are searched, not its submenus, and the text must
        // match exactly. Null means there is no such entry.
        for (QAction *action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    QMenu *openMenu() const
    {
        QMenu *menu = m_controller->menu();
        // Unlike exec(), popup() returns at once and leaves the menu open, so the test goes on
        // beside it. Callers wait until it is visible before they use it.
        menu->popup(QPoint(40, 40));
        return menu;
    }

private Q_SLOTS:
    void init()
    {
        m_tool = std::make_unique<FakeTool>();
        QVERIFY(m_tool->isValid());
        // This is 10:00 in Korea, so both time zones have the same date, 16 December. The test of
        // the switches relies on that date.
        m_now = std::chrono::sys_days(std::chrono::year(2026) / 12 / 16) + 1h;

        CLIRunner runner = m_tool->runner();
        // The settings go to a file that belongs to the fake tool, so a test run does not touch
        // the user's own.
        auto defaults = std::make_shared<Defaults>(m_tool->file(QStringLiteral("defaults.conf")));
        m_controller = std::make_unique<MenuController>(runner, defaults);
        m_controller->setClock([this] { return m_now; });
        m_controller->setHomePath(m_tool->file(QStringLiteral("home")));
        // Answers like a cancelled prompt. The real one runs its own event loop and would hold up
        // a test that does not expect it; the memo tests set another asker.
        m_controller->setMemoAsker([] { return std::optional<QString>(); });
        answer(QStringLiteral("focus_status"), statusJSON(QStringLiteral("null")));
    }

    void cleanup()
    {
        // The controller goes first because its runner was made by the tool and works with the
        // tool's files.
        m_controller.reset();
        m_tool.reset();
    }

    void twoRefreshesDuringAReadGiveExactlyOneMoreRead()
    {
        // A session runs, so the today window does not open by itself and read too.
        answer(QStringLiteral("focus_status"), statusJSON(sessionJSON(60, 600)));
        // The gate holds the first read open, so both later refreshes are sure to arrive while it
        // is running. Without it the read could finish in between and the count would depend on
        // timing.
        m_tool->gate(QStringLiteral("focus_status"));
        m_controller->refresh();
        QTRY_COMPARE(calls(QStringLiteral("focus status")).size(), 1);
        m_controller->refresh();
        m_controller->refresh();
        QVERIFY(m_controller->readInFlight());
        m_tool->openGate(QStringLiteral("focus_status"));
        QTRY_VERIFY(!m_controller->readInFlight());
        // One call is the gated read and the other serves both refreshes together. A third would
        // mean that requests are queued one by one.
        QCOMPARE(calls(QStringLiteral("focus status")).size(), 2);
    }

    void missingToolDropsStatusAndShowsWarning()
    {
        QCOMPARE(m_controller->statusItem()->glyph(), std::optional(TrayGlyph {})); // nothing read yet
        answer(QStringLiteral("focus_status"), statusJSON(sessionJSON(60, 600)));
        readOnce();
        QVERIFY(m_controller->status()->session);
        QCOMPARE(m_controller->statusItem()->glyph()->shape, TrayGlyph::Shape::working);

        QFile::remove(m_tool->path()); // the cached path fails to launch: the tool is gone
        readOnce();
        QVERIFY(m_controller->cliMissing());
        // A missing tool drops the status, whereas a read that merely fails keeps the last one;
        // the failed-read test below checks that side.
        QVERIFY(!m_controller->status());
        QCOMPARE(m_controller->statusItem()->title(), StatusFormatter::cliMissingTitle);
        QCOMPARE(m_controller->statusItem()->glyph()->shape, TrayGlyph::Shape::warning);
        QCOMPARE(menuLines().first(), u"⚠︎ dovrik CLI를 찾을 수 없어요 (off)"_qs);
        // The whole line is compared, so an entry that is present but disabled, and so ends in "
        // (off)", does not match.
        QVERIFY(!menuLines().contains(u"로그인 시 자동 실행 [ ]"_qs)); // needs the tool: disabled
    }

    // The bare ring is the panel's title; where there is room for words (the tool tip and the
    // menu's first line) the idle state says what it means, in the HUD's words.
    void titleLineSpellsOutTheIdleRing_data()
    {
        QTest::addColumn<QByteArray>("status"); // empty: nothing read yet
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("line");
        QTest::addRow("nothing read yet") << QByteArray() << u"○"_qs << u"○ 집중 없음"_qs;
        QTest::addRow("no session") << statusJSON(u"null"_qs) << u"○"_qs << u"○ 집중 없음"_qs;
        QTest::addRow("recording off") << statusJSON(u"null"_qs, false) << u"○"_qs << u"○ 집중 없음"_qs;
        // 600 of 3600 planned seconds are worked. The 3000 that remain are 50 minutes, shown as
        // 0:50, and 3000 / 3600 gives 83%.
        QTest::addRow("working") << statusJSON(sessionJSON(60, 600)) << u"● 0:50 · 83%"_qs
                                 << u"● 0:50 · 83%"_qs;
    }

    void titleLineSpellsOutTheIdleRing()
    {
        QFETCH(QByteArray, status);
        QFETCH(QString, title);
        QFETCH(QString, line);
        // The row without a status makes no read, so it checks what a newly built controller
        // shows.
        if (!status.isEmpty()) {
            answer(QStringLiteral("focus_status"), status);
            readOnce();
        }
        QCOMPARE(m_controller->statusItem()->title(), title);
        QCOMPARE(m_controller->statusItem()->toolTip(), line);
        QCOMPARE(m_controller->statusMenu()->headerItem()->text(), line);
        // A tick refreshes the header from the clock. As the clock has not moved, the words must
        // stay and not fall back to the bare ring.
        m_controller->tick();
        QCOMPARE(m_controller->statusMenu()->headerItem()->text(), line);
    }

    void failedReadKeepsStatusUntilTheNextGoodRead_data()
    {
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("line");
        // The tool's own message is shown to the user unchanged.
        QTest::addRow("tool error") << QByteArray() << errorJSON("INTERNAL", u"서버가 잠시 아파요"_qs, 500)
                                    << 1 << u"서버가 잠시 아파요"_qs;
        // The tool ends with exit code 0, but its JSON has neither serverNow nor session. The read
        // counts as failed all the same, and as there is no message from the tool the controller's
        // own text is shown.
        QTest::addRow("not a status")
            << QByteArray("{\"enabled\":true}") << QByteArray() << 0 << MenuController::readFailedText;
    }

    void failedReadKeepsStatusUntilTheNextGoodRead()
    {
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(int, exit);
        QFETCH(QString, line);
        answer(QStringLiteral("focus_status"), statusJSON(sessionJSON(60, 600)));
        readOnce();
        // A copy, to be compared by value after the failed read.
        const auto good = m_controller->status();

        answer(QStringLiteral("focus_status"), out, err, exit);
        readOnce();
        QCOMPARE(m_controller->status(), good);
        QCOMPARE(m_controller->errorLine(), std::optional(line));
        QVERIFY(m_controller->lastReadFailed());
        QCOMPARE(menuLines().first(), u"⚠︎ "_qs + line + u" (off)"_qs);
        // Title and shape still come from the kept session; the glyph's error mark is what tells
        // the user that the last read failed.
        QVERIFY(m_controller->statusItem()->title().startsWith(u"●"_qs));
        QCOMPARE(m_controller->statusItem()->glyph()->shape, TrayGlyph::Shape::working);
        QVERIFY(m_controller->statusItem()->glyph()->errorMark);

        answer(QStringLiteral("focus_status"), statusJSON(sessionJSON(60, 610)));
        readOnce();
        QVERIFY(!m_controller->errorLine());
        QVERIFY(!m_controller->lastReadFailed());
        QVERIFY(!m_controller->statusItem()->glyph()->errorMark);
    }

    void conflictShowsNothingAndReadsAgain()
    {
        answer(QStringLiteral("focus_status"), statusJSON(sessionJSON(60, 600)));
        // A 409 says that the session the app believed in is gone. The command returns false, but
        // the user sees no error; the app reads the status again to catch up.
        answer(QStringLiteral("focus_extend"), {},
            errorJSON("FOCUS_NO_ACTIVE_SESSION", u"세션이 없어요"_qs, 409), 1);
        const bool ok = QCoro::waitFor(m_controller->perform(MenuCommand::extend(30)));
        QVERIFY(!ok);
        QVERIFY(!m_controller->errorLine());
        QVERIFY(!m_controller->actionError());
        // The unfiltered log also proves that nothing else ran, and its order that the read came
        // after the refused command.
        QCOMPARE(calls(),
            (QStringList {
                u"focus extend --json-data {\"minutes\":30}"_qs, u"focus status --json-data {}"_qs }));
    }

    void breakCardFollowsTheStatusAndEndsTheBreak()
    {
        // The break began at 00:55 and the clock stands at 01:00, which gives the 5:00 expected on
        // the card.
        const QString onBreak = sessionJSON(60, 600,
            uR"(,"activeBreak":{"id":"b7","reason":"meeting","startedAt":"2026-12-16T00:55:00Z"})"_qs);
        answer(QStringLiteral("focus_status"), statusJSON(onBreak));
        readOnce();
        BreakPanelController *card = m_controller->breakPanel();
        QCOMPARE(card->content()->headline, u"☕ 회의"_qs);
        QCOMPARE(card->content()->elapsed, u"5:00"_qs);

        answer(QStringLiteral("focus_break_end"), {},
            errorJSON("INTERNAL", u"휴식을 끝내지 못했어요"_qs, 500), 1);
        card->returnPressed();
        // The card is busy as soon as the press returns, before the tool has answered, so its
        // state can be checked here without waiting.
        QVERIFY(card->busy());
        QTRY_VERIFY(!card->busy());
        QCOMPARE(card->errorLine(), std::optional(u"휴식을 끝내지 못했어요"_qs));
        QVERIFY(card->content()); // still on the break

        // Success needs both answers: the command has to end without an error, and the read after
        // it has to report a session without a break for the card's content to go.
        answer(QStringLiteral("focus_break_end"), {});
        answer(QStringLiteral("focus_status"), statusJSON(sessionJSON(60, 600)));
        card->returnPressed();
        QTRY_VERIFY(!card->busy());
        QVERIFY(!card->errorLine());
        QVERIFY(!card->content());
        // One call for each press. The failed one was not repeated on its own.
        QCOMPARE(calls(QStringLiteral("focus break")).size(), 2);

        answer(QStringLiteral("focus_status"), statusJSON(onBreak));
        readOnce();
        QVERIFY(card->content());
        QFile::remove(m_tool->path()); // no tool, no status: the card goes
        readOnce();
        QVERIFY(!card->content());
    }

    void commandErrorOutlivesTheReadItJoined()
    {
        answer(QStringLiteral("focus_status"), statusJSON(sessionJSON(60, 600)));
        readOnce();
        answer(QStringLiteral("focus_extend"), {}, errorJSON("FOCUS_LIMIT", u"더 늘릴 수 없어요"_qs, 400), 1);
        // The command is to fail while this read is still open. The read then ends well, and must
        // not wipe out an error that is newer than its own start.
        m_tool->gate(QStringLiteral("focus_status"));
        m_controller->refresh();
        QTRY_COMPARE(calls(QStringLiteral("focus status")).size(), 2);

        // Not waited for here: the command joins the gated read, so waiting before the gate is
        // opened further down would never end.
        auto command = m_controller->perform(MenuCommand::extend(30));
        QTRY_COMPARE(calls(QStringLiteral("focus extend")).size(), 1);
        QTRY_VERIFY(m_controller->errorLine().has_value());
        m_tool->openGate(QStringLiteral("focus_status"));
        QTRY_VERIFY(!m_controller->readInFlight());
        // The first of the three is the readOnce() at the start of the test.
        QCOMPARE(calls(QStringLiteral("focus status")).size(), 3); // the joined read, and one more
        QCOMPARE(m_controller->errorLine(), std::optional(u"더 늘릴 수 없어요"_qs));
        QCOMPARE(m_controller->hudActionError()->message, u"더 늘릴 수 없어요"_qs);

        // Closing the menu acknowledges the error; the next good read clears the line.
        Q_EMIT m_controller->statusItem()->menuAboutToHide();
        readOnce();
        QVERIFY(!m_controller->errorLine());
    }

    void expiredLoginStartsOneAutomaticSignIn()
    {
        answer(
            QStringLiteral("focus_status"), {}, errorJSON("AUTH_REQUIRED", u"로그인이 필요해요"_qs, 401), 1);
        answer(QStringLiteral("login_--kelvora_--again"), {},
            errorJSON("LOGIN_DENIED", u"거절했어요"_qs, 400), 1);
        readOnce();
        // The read itself starts the sign-in, the tool refuses it, and the phase settles on
        // expired with the refusal as the error line.
        QTRY_COMPARE(m_controller->auth().phase, AuthState::Phase::expired);
        QTRY_VERIFY(!m_controller->readInFlight());
        QCOMPARE(calls(QStringLiteral("login")).size(), 1);
        QCOMPARE(m_controller->statusItem()->title(), StatusFormatter::loginExpiredTitle);
        QCOMPARE(m_controller->errorLine(), std::optional(u"거절했어요"_qs));

        // One second short of 30 minutes after the first attempt, another read that finds the
        // login expired must not start a second sign-in.
        m_now += 29min + 59s;
        readOnce();
        // A sign-in started by mistake would reach the log a little later, so it gets time to
        // appear before the calls are counted.
        QTest::qWait(100);
        QCOMPARE(calls(QStringLiteral("login")).size(), 1);
    }

    void cancellingTheSignInEndsTheChildAndIgnoresItsResult()
    {
        answer(
            QStringLiteral("focus_status"), {}, errorJSON("AUTH_REQUIRED", u"로그인이 필요해요"_qs, 401), 1);
        // The sign-in is set to succeed, but late. If its result were let through after the
        // cancel, the phase would change and the checks at the end would notice.
        answer(QStringLiteral("login_--kelvora_--again"), {}, {}, 0);
        m_tool->delay(QStringLiteral("login_--kelvora_--again"), 30);
        readOnce();
        QCOMPARE(m_controller->auth().phase, AuthState::Phase::approving);
        QTRY_COMPARE(calls(QStringLiteral("login")).size(), 1);
        QVERIFY(m_controller->loginCancellation());
        QCOMPARE(menuLines().mid(0, 3),
            (QStringList { u"로그인 만료 (off)"_qs, u"브라우저에서 Kelvora 로그인을 승인해 주세요 (off)"_qs,
                u"로그인 취소"_qs }));

        QFile pids(m_tool->dir() + QStringLiteral("/pids.log"));
        QVERIFY(pids.open(QIODevice::ReadOnly));
        // The log has one process id per run, in the order of starting: entry 0 is the status
        // read, entry 1 the login.
        const pid_t loginPid = pids.readAll().split('\n').at(1).toInt();
        // Signal 0 sends nothing; it only asks whether the process exists. This makes sure the
        // child is running before the cancel, or its absence later would prove nothing.
        QVERIFY(::kill(loginPid, 0) == 0);

        m_controller->handle(MenuCommand::cancelLogin());
        QCOMPARE(m_controller->auth().phase, AuthState::Phase::expired);
        // An ended child still counts as existing until its parent has collected it, so this has
        // to be polled.
        QTRY_VERIFY(::kill(loginPid, 0) != 0);
        QTest::qWait(200); // the cancelled run's late answer arrives and must change nothing
        QCOMPARE(m_controller->auth().phase, AuthState::Phase::expired);
        QVERIFY(!m_controller->errorLine());
        // Still just the read from the start: a cancelled sign-in does not set off another one.
        QCOMPARE(calls(QStringLiteral("focus status")).size(), 1);
    }

    void memoPrompt_data()
    {
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::addColumn<std::optional<QString>>("errorLine");
        QTest::addColumn<QStringList>("breakCalls");
        // The text is turned down before the tool is run, so an error line is expected but no
        // call.
        QTest::addRow("line break") << std::optional(u"전화\n받기"_qs)
                                    << std::optional(u"메모에 줄바꿈이나 제어 문자는 쓸 수 없어요."_qs)
                                    << QStringList();
        QTest::addRow("cancelled") << std::optional<QString>() << std::optional<QString>() << QStringList();
        // The blanks at both ends are dropped and the one in the middle stays.
        QTest::addRow("valid, trimmed")
            << std::optional(u"  고객 전화 "_qs) << std::optional<QString>()
            << QStringList {
                   u"focus break start --json-data {\"memo\":\"고객 전화\",\"reason\":\"other\"}"_qs
               };
    }

    void memoPrompt()
    {
        QFETCH(std::optional<QString>, typed);
        QFETCH(std::optional<QString>, errorLine);
        QFETCH(QStringList, breakCalls);
        m_controller->setMemoAsker([typed] { return typed; });
        m_controller->handle(MenuCommand::askBreakMemo());
        QTRY_VERIFY(!m_controller->readInFlight());
        // For the rows without a call the empty list would match at once, so an unwanted call gets
        // a moment to show up first.
        QTest::qWait(50);
        QTRY_COMPARE(calls(QStringLiteral("focus break")), breakCalls);
        QCOMPARE(m_controller->errorLine(), errorLine);
        if (errorLine)
            QCOMPARE(menuLines().first(), u"⚠︎ "_qs + *errorLine + u" (off)"_qs);
    }

    void menuByState_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QStringList>("lines");
        // These six entries close the menu in every row, whether or not a session runs.
        const QStringList tail { ringSwitchLine, u"링 메뉴 열기"_qs, u"로그인 시 자동 실행 [ ]"_qs,
            u"오늘은 그만 띄우기 [ ]"_qs, u"-"_qs, u"종료"_qs };
        const QStringList session { u"보고서 쓰기 (off)"_qs, u"-"_qs };
        // Recording cannot be switched off during a session, so its entry is disabled here, while
        // the idle row has it enabled.
        const QStringList actions { u"업무 완료"_qs, u"업무 변경"_qs, u"30분 연장"_qs, u"30분 감소"_qs,
            u"중단"_qs, u"-"_qs, u"집중 기록 끄기 (off)"_qs, u"-"_qs };

        QTest::addRow("idle") << statusJSON(
            u"null"_qs) << QStringList { u"새 집중 시작…"_qs, u"-"_qs, u"집중 기록 끄기"_qs, u"-"_qs } + tail;
        QTest::addRow("recording off") << statusJSON(u"null"_qs,
            false) << QStringList { u"새 집중 시작…"_qs, u"-"_qs, u"집중 기록 켜기"_qs, u"-"_qs } + tail;
        QTest::addRow("running") << statusJSON(sessionJSON(60, 600))
                                 << session + QStringList { u"휴식"_qs, u"-"_qs } + actions + tail;
        // During a break the submenu's entry stays in its place but is disabled, and the entry for
        // going back to work follows it.
        QTest::addRow("break") << statusJSON(sessionJSON(60, 600,
            u",\"activeBreak\":{\"id\":\"b1\",\"reason\":\"walk\","
            u"\"startedAt\":\"2026-12-16T00:50:00Z\"}"_qs))
                               << session + QStringList { u"휴식 (off)"_qs, u"업무로 복귀"_qs, u"-"_qs }
                + actions + tail;
        // A plan of 30 minutes is 1800 seconds, so 1801 is one second over. The entry for a new
        // session then appears beside those of the running one, and the cut by 30 minutes is
        // disabled.
        QTest::addRow("over time") << statusJSON(sessionJSON(30, 1801))
                                   << session + QStringList { u"휴식"_qs, u"-"_qs, u"새 집중 시작…"_qs }
                + QStringList { u"업무 완료"_qs, u"업무 변경"_qs, u"30분 연장"_qs, u"30분 감소 (off)"_qs,
                      u"중단"_qs, u"-"_qs, u"집중 기록 끄기 (off)"_qs, u"-"_qs }
                + tail;
    }

    void menuByState()
    {
        QFETCH(QByteArray, status);
        QFETCH(QStringList, lines);
        answer(QStringLiteral("focus_status"), status);
        readOnce();
        QCOMPARE(menuLines(), lines);

        // Rebuilding (every read, every opening) must not pile up old submenus.
        for (int i = 0; i < 3; ++i)
            m_controller->rebuildMenu();
        // Objects given to deleteLater() go only when the event loop handles them. Handling those
        // events here leaves just the live submenus to be counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The pattern matches "휴식" both enabled and disabled, so the result is 1 for the rows with
        // a session and 0 for the others.
        const qsizetype submenus = lines.filter(QRegularExpression(u"^휴식"_qs)).size();
        QCOMPARE(m_controller->menu()->findChildren<QMenu *>(Qt::FindDirectChildrenOnly).size(), submenus);
    }

    void menuWhileSignedOut_data()
    {
        QTest::addColumn<bool>("approving");
        QTest::addColumn<QStringList>("lines");
        const QStringList tail { u"-"_qs, ringSwitchLine, u"링 메뉴 열기"_qs, u"로그인 시 자동 실행 [ ]"_qs,
            u"오늘은 그만 띄우기 [ ]"_qs, u"-"_qs, u"종료"_qs };
        // The refused sign-in leaves its error line and a separator above the login entries. While
        // approval is pending there is no error yet, so the next row lacks both.
        QTest::addRow("expired") << false
                                 << QStringList { u"⚠︎ 거절했어요 (off)"_qs, u"-"_qs,
                                        u"로그인 만료 (off)"_qs, u"다시 로그인…"_qs }
                + tail;
        QTest::addRow("approving") << true
                                   << QStringList { u"로그인 만료 (off)"_qs,
                                          u"브라우저에서 Kelvora 로그인을 승인해 주세요 (off)"_qs,
                                          u"로그인 취소"_qs }
                + tail;
    }

    void menuWhileSignedOut()
    {
        QFETCH(bool, approving);
        QFETCH(QStringList, lines);
        answer(
            QStringLiteral("focus_status"), {}, errorJSON("AUTH_REQUIRED", u"로그인이 필요해요"_qs, 401), 1);
        answer(QStringLiteral("login_--kelvora_--again"), {},
            errorJSON("LOGIN_DENIED", u"거절했어요"_qs, 400), 1);
        // With the gate closed the sign-in gets no answer and the menu can be examined while
        // approval is pending. Otherwise the refusal arrives and the phase goes on to expired.
        if (approving)
            m_tool->gate(QStringLiteral("login_--kelvora_--again"));
        readOnce();
        if (!approving)
            QTRY_COMPARE(m_controller->auth().phase, AuthState::Phase::expired);
        QTRY_VERIFY(!m_controller->readInFlight());
        QCOMPARE(menuLines(), lines);
        // The gate is never opened in the approving row, so the waiting sign-in has to be ended
        // here.
        m_controller->cancelPendingLogin();
    }

    void memoPromptOpenAcrossARead_data()
    {
        QTest::addColumn<bool>("submit");
        QTest::addRow("submitted") << true;
        QTest::addRow("cancelled") << false;
    }

    // The real prompt runs its own event loop; a read arriving in it rebuilds the menu whose
    // submenu item opened the prompt. Nothing of that menu may be freed under its activation.
    void memoPromptOpenAcrossARead()
    {
        QFETCH(bool, submit);
        // Replaces the asker from init(), which would answer without showing a dialog.
        m_controller->setMemoAsker([] { return MemoPrompt::ask(); });
        answer(QStringLiteral("focus_status"), statusJSON(sessionJSON(60, 600)));
        readOnce();

        QMenu *menu = openMenu();
        QTRY_VERIFY(menu->isVisible());
        QAction *breakItem = item(menu, u"휴식"_qs);
        QVERIFY(breakItem && breakItem->menu());
        // Becomes null when the submenu is deleted, which the end of the test checks. A plain
        // pointer would dangle and could not tell.
        QPointer<QMenu> submenu = breakItem->menu();
        menu->setActiveAction(breakItem);
        // The submenu is opened by key and its entry clicked, so the prompt starts from inside
        // Qt's real menu handling; trigger() would skip that.
        QTest::keyClick(menu, Qt::Key_Right);
        QTRY_VERIFY(submenu->isVisible());
        QAction *other = item(submenu, u"기타…"_qs);
        QVERIFY(other);

        // Runs inside the prompt's event loop: a read that drops the session (and with it the
        // "휴식" submenu), then the answer.
        enum class Step { waitForPrompt, waitForRead, answer, done } step = Step::waitForPrompt;
        // The steps have to run from a timer: the click further down opens the prompt and does not
        // return until the prompt has been closed.
        QTimer script;
        connect(&script, &QTimer::timeout, this, [&] {
            // Looked up anew at each timeout, because the dialog does not exist at first and is
            // gone after its answer.
            QDialog *dialog = nullptr;
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window->isVisible() && qobject_cast<QDialog *>(window))
                    dialog = qobject_cast<QDialog *>(window);
            switch (step) {
            case Step::waitForPrompt:
                if (!dialog)
                    return;
                answer(QStringLiteral("focus_status"), statusJSON(u"null"_qs));
                m_controller->refresh();
                step = Step::waitForRead;
                return;
            case Step::waitForRead:
                // Both conditions are needed: the old status still has its session until the new
                // read has been taken in.
                if (m_controller->readInFlight() || m_controller->status()->session)
                    return;
                // Carries out deletions that are due while the prompt is still open, so a menu
                // freed too early shows up here and not at some random later moment.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                step = Step::answer;
                return;
            case Step::answer:
                if (!dialog)
                    return;
                // The field is filled in the cancelled row too, which shows that typed text is
                // dropped when the prompt is cancelled.
                dialog->findChild<QLineEdit *>()->setText(u"택배 받기"_qs);
                for (QPushButton *button : dialog->findChildren<QPushButton *>())
                    if (button->text() == (submit ? u"휴식 시작"_qs : u"취소"_qs))
                        button->click();
                step = Step::done;
                return;
            case Step::done:
                return;
            }
        });
        script.start(20);

        QTest::mouseClick(submenu, Qt::LeftButton, {}, submenu->actionGeometry(other).center());
        QVERIFY(!menu->isVisible());
        QTRY_COMPARE(step, Step::done);
        const QStringList expected = submit
            ? QStringList { u"focus break start --json-data {\"memo\":\"택배 받기\",\"reason\":\"other\"}"_qs }
            : QStringList();
        QTRY_COMPARE(calls(QStringLiteral("focus break")), expected);
        QTRY_VERIFY(!m_controller->readInFlight());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!submenu); // the old submenu went once its menu had closed
        // The status read during the prompt had no session, so the menu now begins with the entry
        // for starting one.
        QCOMPARE(menuLines().first(), MenuModel::startNewTitle);
    }

    void openMenuIsUpdatedInPlace()
    {
        readOnce();
        QMenu *menu = openMenu();
        QTRY_VERIFY(menu->isVisible());
        // The list holds pointers, so comparing it later tells whether the very same items are
        // still there and not just items with equal texts.
        const QList<QAction *> before = menu->actions();
        const QSize size = menu->size();
        const QStringList idle = menuLines();

        readOnce(); // nothing changed
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->actions(), before);
        QCOMPARE(menu->size(), size);

        answer(QStringLiteral("focus_status"), statusJSON(sessionJSON(60, 600)));
        readOnce();
        QVERIFY(menu->isVisible());
        QVERIFY(menuLines() != idle);
        QCOMPARE(menuLines().mid(0, 3), (QStringList { u"보고서 쓰기 (off)"_qs, u"-"_qs, u"휴식"_qs }));
        // The last six lines are the entries found in every state. The two lines before them
        // therefore start at size - 8.
        QCOMPARE(menuLines().mid(menuLines().size() - 8, 2),
            (QStringList { u"집중 기록 끄기 (off)"_qs, u"-"_qs }));
        // What stays is the same item: the header, the switches, "종료".
        QCOMPARE(menu->actions().first(), before.first());
        QCOMPARE(menu->actions().last(), before.last());
        QCOMPARE(m_controller->statusMenu()->headerItem()->text(), m_controller->statusItem()->title());

        // The header follows the clock while the menu is open.
        const QString header = m_controller->statusMenu()->headerItem()->text();
        // No read takes place here; two minutes on the clock alone must be enough to change the
        // header.
        m_now += 2min;
        m_controller->tick();
        QVERIFY(m_controller->statusMenu()->headerItem()->text() != header);
        QCOMPARE(m_controller->statusMenu()->headerItem()->text(), m_controller->statusItem()->title());

        // A choice goes to the command of the item's current place in the list.
        item(menu, u"30분 연장"_qs)->trigger();
        QTRY_COMPARE(calls(QStringLiteral("focus extend")).size(), 1);

        menu->hide();
        // Leftovers are counted only after the menu is closed and the due deletions are done,
        // because items of an open menu may have to outlive an update.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The one submenu is the "휴식" one of the running session.
        QCOMPARE(menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly).size(), 1);
        // Nothing left over: the items shown, less the submenu's item (its menu owns it), plus the
        // menu's own item.
        QCOMPARE(menu->findChildren<QAction *>(Qt::FindDirectChildrenOnly).size(), menu->actions().size());
    }

    void errorLineIsOneLine()
    {
        QString message;
        for (int i = 0; i < 80; ++i)
            message += u"줄 %1\n"_qs.arg(i);
        // Plain text instead of the JSON error object, 80 lines long, with exit code 1.
        answer(QStringLiteral("focus_status"), {}, message.toUtf8(), 1);
        readOnce();
        // Index 2 is the first entry below the header and its separator.
        QAction *error = m_controller->menu()->actions().at(2);
        auto *label = qobject_cast<QLabel *>(qobject_cast<QWidgetAction *>(error)->defaultWidget());
        QVERIFY(label);
        QVERIFY(!label->text().contains(u'\n'));
        QVERIFY(label->text().endsWith(u'…'));
        // The label is cut short, so the tool tip is where the whole message can be read.
        QCOMPARE(label->toolTip(), *m_controller->errorLine());
        // A height below two font heights leaves room for margins but not for a second line of
        // text.
        QVERIFY(label->sizeHint().height() < 2 * label->fontMetrics().height());
        // The message may not stretch the menu: it can be as wide as the menu or 300, whichever is
        // more.
        QVERIFY(label->sizeHint().width() <= std::max(m_controller->menu()->sizeHint().width(), 300));

        QMenu *menu = openMenu();
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(menu->height() < 400);
    }

    void switches()
    {
        readOnce();
        QAction *suppress = nullptr;
        for (QAction *item : m_controller->menu()->actions())
            if (item->text() == u"오늘은 그만 띄우기"_qs)
                suppress = item;
        QVERIFY(suppress);
        suppress->trigger();
        // The date is stored, not a yes or no, so the switch turns itself off when the day changes
        // and nobody has to reset it.
        QTRY_COMPARE(m_controller->hudDefaults()->string(u"autoPrompt.suppressedDate"_qs),
            std::optional(u"2026-12-16"_qs));
        QVERIFY(menuLines().contains(u"오늘은 그만 띄우기 [x]"_qs));
        m_now += 24h; // the next day in Korea: the stored date no longer counts
        m_controller->rebuildMenu();
        QVERIFY(menuLines().contains(u"오늘은 그만 띄우기 [ ]"_qs));
        // The stored date is yesterday's by now, so the switch counts as off and this press writes
        // the new date over it. The next press, on the same day, removes the key.
        m_controller->toggleSuppressToday();
        QCOMPARE(m_controller->hudDefaults()->string(u"autoPrompt.suppressedDate"_qs),
            std::optional(u"2026-12-17"_qs));
        m_controller->toggleSuppressToday();
        QVERIFY(!m_controller->hudDefaults()->contains(u"autoPrompt.suppressedDate"_qs));

        // The tool fails without printing anything, so the error line falls back to a general text
        // with the exit code.
        answer(QStringLiteral("focus_app_autostart_on"), {}, {}, 1);
        m_controller->toggleLoginItem();
        QVERIFY(m_controller->loginItemBusy());
        // The entry is disabled until the tool has answered, which keeps a second press from
        // starting another run.
        QVERIFY(menuLines().contains(u"로그인 시 자동 실행 [ ] (off)"_qs));
        QTRY_VERIFY(!m_controller->loginItemBusy());
        QCOMPARE(m_controller->errorLine(), std::optional(u"dovrik CLI가 실패했어요(종료 코드 1)"_qs));
        QCOMPARE(calls(QStringLiteral("focus app")), QStringList { u"focus app autostart on"_qs });
    }

    // The switch's check mark tells whether the entry exists where the tool writes it: by HOME and
    // XDG_CONFIG_HOME of the environment the tool runs in.
    void loginItemLooksWhereTheToolWrites_data()
    {
        QTest::addColumn<QString>("configHome"); // XDG_CONFIG_HOME; "/…" under the test folder, "" unset
        QTest::addColumn<QString>("entryFolder"); // under the test folder
        QTest::addColumn<bool>("on");
        QTest::addRow("default config folder") << QString() << u"home/.config/autostart"_qs << true;
        QTest::addRow("XDG_CONFIG_HOME") << u"/settings"_qs << u"settings/autostart"_qs << true;
        // When the variable is set it replaces the folder under home and is not searched in
        // addition to it, so this entry must not be found.
        QTest::addRow("XDG_CONFIG_HOME, the entry under home only")
            << u"/settings"_qs << u"home/.config/autostart"_qs << false;
        // The XDG base directory specification tells programs to ignore relative paths here, so
        // the lookup goes back to .config under HOME.
        QTest::addRow("relative XDG_CONFIG_HOME, ignored")
            << u"settings"_qs << u"home/.config/autostart"_qs << true;
    }

    void loginItemLooksWhereTheToolWrites()
    {
        QFETCH(QString, configHome);
        QFETCH(QString, entryFolder);
        QFETCH(bool, on);
        // The controller from init() is dropped first, as the new one uses the same defaults file
        // with a different environment.
        m_controller.reset();
        const QString base = m_tool->file(u"login-item"_qs);
        QVERIFY(QDir().mkpath(base + u'/' + entryFolder));
        QFile entry(base + u'/' + entryFolder + u"/com.tavolet.Tavolet.desktop"_qs);
        QVERIFY(entry.open(QIODevice::WriteOnly));
        // The file stays empty: its existence at the right path is what sets the check mark.
        entry.close();

        CLIRunner::Environment environment = m_tool->runner().environment();
        environment.insert(u"HOME"_qs, base + u"/home"_qs);
        if (!configHome.isEmpty())
            environment.insert(
                u"XDG_CONFIG_HOME"_qs, configHome.startsWith(u'/') ? base + configHome : configHome);
        auto defaults = std::make_shared<Defaults>(m_tool->file(QStringLiteral("defaults.conf")));
        m_controller = std::make_unique<MenuController>(
            CLIRunner(
                environment, [] { return std::optional<QString>(); }, 10.0),
            defaults);
        // Unlike init(), this sets no home path, so the entry has to be found through the
        // environment given to the runner.
        m_controller->setClock([this] { return m_now; });
        m_controller->rebuildMenu();
        QVERIFY(menuLines().contains(on ? u"로그인 시 자동 실행 [x]"_qs : u"로그인 시 자동 실행 [ ]"_qs));

        m_controller->toggleLoginItem(); // asks the tool for the opposite
        QTRY_VERIFY(!m_controller->loginItemBusy());
        QCOMPARE(calls(u"focus app"_qs),
            QStringList { on ? u"focus app autostart off"_qs : u"focus app autostart on"_qs });
    }
};

// Menus and dialogs are widgets and need a full QApplication. The moc file is included below the
// class because the class is declared in this source file.
QTEST_MAIN(TestMenuController)
#include "tst_MenuController.moc"
