/*
 * Drives TodayViewModel from a plain event loop, with FakeTool standing in for the command-line
 * tool and MemoryDefaults for the settings store. A test sets canned answers or failures under
 * keys such as "focus_status", lets the model act, then checks its public state and the command
 * lines FakeTool recorded. Where timing matters, a gate holds one answer back: the test starts the
 * action, waits until its command has been recorded, acts again in between and then opens the
 * gate. Before each test, init() sets up a fixed Thursday morning and a model that has not loaded
 * yet, so most tests begin with load().
 */
#include "../support/FakeTool.h"
#include "../support/MemoryDefaults.h"
#include "KSTClock.h"
#include "focus/AutofillPolicy.h"
#include "focus/FocusMinutes.h"
#include "today/TodayViewModel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotask.h>

using namespace tavolet;

namespace {

// The session argument is raw JSON pasted into the object, so the default is the text null and not
// an empty string. serverNow is 01:00 UTC, which is 10:00 in Korea and so the same instant as the
// m_now that init() sets.
QByteArray statusJSON(const QString &session = QStringLiteral("null"), bool enabled = true)
{
    // The two-string form of arg() fills both places in one pass, so the inserted session text is
    // not itself searched for place markers.
    return QStringLiteral(R"({"enabled":%1,"serverNow":"2026-03-05T01:00:00Z","session":%2})")
        .arg(enabled ? u"true"_qs : u"false"_qs, session)
        .toUtf8();
}

/// A running session working on the open whirlwind task of scrum 42, with an end notice.
QString sessionJSON(const QString &id = QStringLiteral("s1"), int planned = 60)
{
    // By default 3700 seconds are worked against a plan of 60 minutes (3600 seconds), so the
    // session is 100 seconds past its end notice. The notice stays at 3600 whatever plan is passed
    // in. scrumId is a JSON number here, while the model and openTask use the string "42".
    return QStringLiteral(
        R"({"id":"%1","startedAt":"2026-03-05T00:00:00Z","plannedMinutes":%2,"workedSeconds":3700,)"
        R"("elapsedSeconds":3700,"items":[{"kind":"whirlwind","scrumId":42,"itemId":"w-1","text":"회의록 정리"}],)"
        R"("notices":[{"key":"end-1","kind":"end","atWorkedSeconds":3600,"message":"끝"}]})")
        .arg(id)
        .arg(planned);
}

// Builds the tool's answer to a save or check on scrum 42. extraItem lands directly behind the
// second item, so it must bring its own leading comma. Tests pass "r-4" or later as the revision,
// because the loaded card is at "r-3", as the conflict test shows.
QByteArray scrum42(const QString &revision, const QString &extraItem = {})
{
    return QStringLiteral(
        R"({"scrumId":42,"projectName":"Tavolet","revision":"%1","items":[)"
        R"({"id":9001,"kind":"sprint","issue":{"identifier":"TAV-12"},"text":"트레이 아이콘 정리","done":true},)"
        R"({"id":"w-1","kind":"whirlwind","text":"회의록 정리","done":false}%2]})")
        .arg(revision, extraItem)
        .toUtf8();
}

// Answers, failures and gates are set under these keys, with underscores between the words.
// Recorded calls are looked up with spaces instead, as in "focus status", so the two spellings
// can't be swapped.
const QString statusKey = QStringLiteral("focus_status");
const QString mineKey = QStringLiteral("scrums_items_mine");
const QString autofillKey = QStringLiteral("scrums_items_autofill");
const QString checkKey = QStringLiteral("scrums_items_check");
const QString saveKey = QStringLiteral("scrums_items_save");
const QString startKey = QStringLiteral("focus_start");
const QString finishKey = QStringLiteral("focus_finish");
// The whirlwind item w-1 that sessionJSON() and scrum42() also contain; the ids have to stay in
// step. It is the one unfinished task the model recommends after a normal load.
const ItemRef openTask { QStringLiteral("42"), QStringLiteral("w-1") };

} // namespace

// Qt Test runs init() and cleanup() around every test function, and around each row of a
// data-driven one, so rows don't inherit a model, a tool log or stored defaults from each other.
class TestTodayViewModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeTool> m_tool;
    // Shared with the model and kept when makeModel() replaces it, so a second model finds what
    // the first one stored.
    std::shared_ptr<MemoryDefaults> m_defaults;
    std::unique_ptr<TodayViewModel> m_model;
    // The model's clock reads this at each call, so a test can move the time after the model has
    // been built.
    Instant m_now;
    // These three count the model's callbacks. makeModel() leaves them alone; init() sets them
    // back to zero.
    int m_started = 0;
    int m_conflicts = 0;
    int m_extended = 0;

    // Replaces the model but keeps the tool log, the defaults and the counters, which is how a
    // test imitates a second window in the same process. The lambdas capture this, so the model
    // must not outlive the test object.
    void makeModel()
    {
        m_model = std::make_unique<TodayViewModel>(m_tool->runner(), m_defaults);
        m_model->setClock([this] { return m_now; });
        m_model->setOnStarted([this] { ++m_started; });
        m_model->setOnConflict([this] { ++m_conflicts; });
        m_model->setOnExtended([this] { ++m_extended; });
    }

    // Runs the event loop until the load has ended. Tests that hold back an answer the load needs
    // call m_model->load() themselves and keep the task, since they have to open the gate while it
    // is still pending.
    void load() { QCoro::waitFor(m_model->load()); }

    // Gives a reference and not a copy. Tests that go on using a card while the model changes copy
    // it into a local first, which also lets them act on a card with an outdated revision.
    const BoardCard &card(const QString &scrumId) const
    {
        for (const BoardCard &c : m_model->board().cards) {
            if (c.scrumId == scrumId)
                return c;
        }
        // qFatal() ends the process, so no value has to be returned for an unknown scrum.
        qFatal("no card %s", qPrintable(scrumId));
    }

    /// The keys sent with "focus start", in call order.
    QStringList operationKeys() const
    {
        // The key is the last argument of the command, so the part after the last space is taken:
        // "… --operation-key abc" gives "abc".
        QStringList keys;
        for (const QString &call : m_tool->calls(QStringLiteral("focus start")))
            keys << call.section(u' ', -1);
        return keys;
    }

private Q_SLOTS:
    void init()
    {
        // The flag belongs to the class and not to one model. Without this reset, the "no such
        // action" row would keep autofill off in the tests that run after it.
        TodayViewModel::resetAutofillUnavailable();
        // The date matches the stored autofill date below and the "date" argument the tests expect
        // in commands. The weekday counts too: the Saturday test shows that autofill can depend on
        // it.
        m_now = KSTClock::kst(QStringLiteral("2026-03-05T10:00")); // a Thursday
        m_tool = std::make_unique<FakeTool>();
        QVERIFY(m_tool->isValid());
        m_defaults = std::make_shared<MemoryDefaults>();
        // Autofill already ran today unless a test says otherwise.
        m_defaults->setValue(AutofillPolicy::lastDateKey, QStringLiteral("2026-03-05"));
        // The default scene: recording is on, no session runs, and the cards, projects and
        // candidates can be read. Tests override single answers after this.
        m_tool->answer(statusKey, statusJSON());
        m_tool->answer(mineKey, FakeTool::fixture("today-mine.json"));
        m_tool->answer(QStringLiteral("projects_list_--all"), FakeTool::fixture("today-projects.json"));
        m_tool->answer(QStringLiteral("scrums_items_candidates"), FakeTool::fixture("today-candidates.json"));
        m_started = m_conflicts = m_extended = 0;
        makeModel();
    }

    void cleanup()
    {
        // The model goes first because it was built with the tool's runner.
        m_model.reset();
        m_tool.reset();
    }

    // A stored value is used only if it is a number on the 30-minute grid: 90 is taken over, while
    // 45 and the text "90" both fall back to 120.
    void initialMinutesComeFromTheLastStart_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("minutes");
        QTest::addRow("none") << QVariant() << u"120"_qs;
        QTest::addRow("last start") << QVariant(90) << u"90"_qs;
        QTest::addRow("off the 30-minute grid") << QVariant(45) << u"120"_qs;
        QTest::addRow("text") << QVariant(u"90"_qs) << u"120"_qs;
    }

    void initialMinutesComeFromTheLastStart()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, minutes);
        // An invalid QVariant stands for "nothing stored", so the key is left unset.
        if (stored.isValid())
            m_defaults->setValue(FocusMinutes::lastUsedKey, stored);
        // The minutes are settled when the model is built, and the model from init() was built
        // before the value was stored. A new one is needed to see it.
        makeModel();
        QCOMPARE(m_model->board().minutesText, minutes);
    }

    void loadBuildsTheBoardWithProjectsAndCandidates()
    {
        // Attached before the load, so that it would also catch a needless signal for the loading
        // phase.
        QSignalSpy phase(m_model.get(), &TodayViewModel::phaseChanged);
        load();
        QCOMPARE(m_model->phase(), TodayViewModel::Phase::ready);
        QVERIFY(!m_model->refreshing());
        QCOMPARE(m_model->board().cards.size(), 2);
        QCOMPARE(m_model->board().projectsWithoutScrum.size(), 1); // "p-9" has no scrum today
        QCOMPARE(m_model->candidatesFor(u"42"_qs).size(), 2);
        QCOMPARE(m_model->candidatesFor(u"s-2"_qs).size(), 2);
        QCOMPARE(phase.size(), 1); // loading was the initial phase: only ready was published
        // The open task is recommended and, with nothing selected, preselected once.
        QCOMPARE(m_model->board().recommended, std::optional(openTask));
        QVERIFY(m_model->board().isSelected(openTask));
        QVERIFY(m_model->canStart());
        // calls() hands back the whole command lines, so this checks both that the cards were read
        // once and that the Korean date was sent.
        QCOMPARE(m_tool->calls(u"scrums items mine"_qs),
            QStringList { u"scrums items mine --json-data {\"date\":\"2026-03-05\"}"_qs });
    }

    // Preselection must not be repeated by a reload: once the user has cleared the task, a second
    // load leaves the selection empty even though the task is still unfinished.
    void recommendationIsPreselectedOncePerStretch()
    {
        load();
        m_model->toggleSelection(openTask);
        QVERIFY(!m_model->board().isSelected(openTask));
        load();
        QVERIFY(!m_model->board().isSelected(openTask)); // the user's choice stands
    }

    // Covers two kinds of failure, before and after a successful load. An error reported by the
    // tool is shown in the tool's own words; an answer that can't be understood gives the general
    // loadFailedText.
    void failedLoadShowsFailureFirstAndANoticeLater_data()
    {
        QTest::addColumn<bool>("loadedBefore");
        QTest::addColumn<QString>("failingKey");
        QTest::addColumn<bool>("toolError");
        QTest::addColumn<QString>("message");
        const QString tool = u"서버가 잠시 아파요"_qs;
        QTest::addRow("first, status") << false << statusKey << true << tool;
        QTest::addRow("first, cards unreadable")
            << false << mineKey << false << TodayViewModel::loadFailedText;
        QTest::addRow("reload, status unreadable")
            << true << statusKey << false << TodayViewModel::loadFailedText;
        QTest::addRow("reload, cards") << true << mineKey << true << tool;
    }

    void failedLoadShowsFailureFirstAndANoticeLater()
    {
        QFETCH(bool, loadedBefore);
        QFETCH(QString, failingKey);
        QFETCH(bool, toolError);
        QFETCH(QString, message);
        if (loadedBefore)
            load();
        // A copy taken before the failing load, so the board can be compared as a whole
        // afterwards.
        const TodayBoard before = m_model->board();
        if (toolError)
            m_tool->fail(failingKey, u"INTERNAL"_qs, message, 500);
        else
            m_tool->answer(failingKey, "{\"nothing\":1}");
        load();
        QCOMPARE(m_model->loadError(), std::optional(message));
        QVERIFY(!m_model->refreshing());
        // With a board already on screen, a failed reload keeps the phase and the board and adds a
        // notice. Without one there is nothing to keep, so the whole view goes to failed and the
        // notice stays empty.
        if (loadedBefore) {
            QCOMPARE(m_model->phase(), TodayViewModel::Phase::ready);
            QCOMPARE(m_model->notice(), std::optional(message));
            QCOMPARE(m_model->board(), before);
        } else {
            QCOMPARE(m_model->phase(), TodayViewModel::Phase::failed);
            QVERIFY(!m_model->notice());
        }
    }

    void recordingOffShowsTheDisabledScreenAndEnableReloads()
    {
        m_tool->answer(statusKey, statusJSON(u"null"_qs, false));
        // Makes autofill due, so the missing "scrums" calls below come from recording being off
        // and not from the stored date.
        m_defaults->remove(AutofillPolicy::lastDateKey);
        load();
        QCOMPARE(m_model->phase(), TodayViewModel::Phase::disabled);
        QVERIFY(m_tool->calls(u"scrums"_qs).isEmpty()); // autofill waits for recording to be on

        // A refused change must show the tool's message and leave the conflict counter at 0, since
        // nothing changed that the owner would have to read again.
        m_tool->fail(QStringLiteral("focus_settings_set"), u"INTERNAL"_qs, u"못 켰어요"_qs, 500);
        QCoro::waitFor(m_model->enable());
        QCOMPARE(m_model->loadError(), std::optional(u"못 켰어요"_qs));
        QCOMPARE(m_conflicts, 0);

        m_tool->answer(QStringLiteral("focus_settings_set"), "{}");
        m_tool->answer(statusKey, statusJSON());
        QCoro::waitFor(m_model->enable());
        QCOMPARE(m_tool->calls(u"focus settings"_qs).last(),
            u"focus settings set --json-data {\"enabled\":true}"_qs);
        QCOMPARE(m_conflicts, 1); // the owner reads the status again
        // The reload may still be going on when enable() returns, so the phase is polled.
        QTRY_COMPARE(m_model->phase(), TodayViewModel::Phase::ready);
    }

    // Loads asked for while a start is in flight are put off and merged: two requests lead to one
    // status read after the start has ended.
    void refreshDuringAStartReloadsOnceAfterIt()
    {
        load();
        m_tool->gate(startKey);
        auto start = m_model->start();
        // Waiting for the recorded command makes sure the start really hangs on the gate before
        // the loads are requested.
        QTRY_COMPARE(m_tool->calls(u"focus start"_qs).size(), 1);
        QVERIFY(m_model->starting());
        QVERIFY(!m_model->canStart());
        // A baseline, because the first load already read the status. The later check looks for
        // exactly one more.
        const int statusReads = m_tool->calls(u"focus status"_qs).size();
        auto first = m_model->load();
        auto second = m_model->load();
        QVERIFY(!m_model->refreshing());

        m_tool->openGate(startKey);
        QTRY_VERIFY(!m_model->starting());
        QTRY_VERIFY(!m_model->refreshing());
        QCOMPARE(m_tool->calls(u"focus status"_qs).size(), statusReads + 1);
        QCOMPARE(m_started, 1);
        // The start stores its minutes for the next window. 120 is the initial value, as nothing
        // was stored before.
        QCOMPARE(m_defaults->integer(FocusMinutes::lastUsedKey), std::optional<qint64>(120));
    }

    // The first click marks the card busy before its command is answered, so the second click, on
    // another row of the same card, is dropped and not queued. Only the change to w-1 is sent.
    void twoQuickClicksOnOneCardSendOneCommand()
    {
        load();
        m_tool->gate(checkKey);
        m_tool->answer(checkKey, scrum42(u"r-4"_qs));
        const BoardCard first = card(u"42"_qs);
        m_model->toggleDone(first, first.rows.at(1));
        QVERIFY(m_model->isCardBusy(u"42"_qs));
        m_model->toggleDone(first, first.rows.at(0));
        m_tool->openGate(checkKey);
        QTRY_VERIFY(m_model->busyCards().isEmpty());
        QCOMPARE(m_tool->calls(u"scrums items check"_qs),
            QStringList {
                u"scrums items check --json-data {\"done\":true,\"itemId\":\"w-1\",\"scrumId\":\"42\"}"_qs });
        // The card takes the revision from the answer, which the next write will need as its
        // expected revision.
        QCOMPARE(card(u"42"_qs).revision, std::optional(u"r-4"_qs));
    }

    // An answer without a scrum in it still counts as a successful save: the draft is cleared and
    // the cards are read again to learn the new state.
    void writeAnsweredWithSomethingElseReReadsTheCards()
    {
        load();
        const int mineReads = m_tool->calls(u"scrums items mine"_qs).size();
        m_tool->answer(saveKey, "{\"ok\":true}");
        m_model->setDraft(u"42"_qs, u"새 일"_qs);
        QCoro::waitFor(m_model->addWhirlwind(u"42"_qs));
        QCOMPARE(m_tool->calls(u"scrums items mine"_qs).size(), mineReads + 1);
        QCOMPARE(m_model->draft(u"42"_qs), QString()); // applied: the field empties
        QVERIFY(!m_model->notice());

        // When that re-read fails too, the window says so rather than nothing.
        m_tool->fail(mineKey, u"INTERNAL"_qs, u"목록을 못 읽었어요"_qs, 500);
        m_model->setDraft(u"42"_qs, u"또 새 일"_qs);
        QCoro::waitFor(m_model->addWhirlwind(u"42"_qs));
        QCOMPARE(m_model->draft(u"42"_qs), QString());
        QCOMPARE(m_model->notice(), std::optional(u"목록을 못 읽었어요"_qs));
    }

    // On a revision conflict nothing was saved, so the draft stays. The cards are read again, so
    // that another try can send a newer revision than the r-3 that was refused.
    void conflictingWriteReReadsAndSaysSo()
    {
        load();
        const int mineReads = m_tool->calls(u"scrums items mine"_qs).size();
        m_tool->fail(saveKey, u"SCRUM_ITEMS_REVISION_CONFLICT"_qs, u"revision"_qs, 409);
        m_model->setDraft(u"42"_qs, u"새 일"_qs);
        QCoro::waitFor(m_model->addWhirlwind(u"42"_qs));
        QCOMPARE(m_tool->calls(u"scrums items mine"_qs).size(), mineReads + 1);
        QCOMPARE(m_model->notice(), std::optional(TodayViewModel::conflictText));
        QCOMPARE(m_model->draft(u"42"_qs), u"새 일"_qs); // kept for another try
        QVERIFY(m_tool->calls(u"scrums items save"_qs).first().endsWith(u"--expected-revision r-3"_qs));
    }

    // In the "empty text" row the message comes from the model itself: the draft is only white
    // space, and no save command may be sent.
    void otherWriteFailuresShowTheirMessage_data()
    {
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<QString>("notice");
        QTest::addRow("tool error") << QByteArray(R"({"apiCode":"X","error":"안 돼요","status":400})")
                                    << u"안 돼요"_qs;
        QTest::addRow("empty text") << QByteArray() << u"회오리 업무를 입력해 주세요."_qs;
    }

    void otherWriteFailuresShowTheirMessage()
    {
        QFETCH(QByteArray, err);
        QFETCH(QString, notice);
        load();
        // Exit code 1 with the error JSON on the error stream is how a failing command looks. In
        // the empty-text row this answer is never asked for.
        m_tool->answer(saveKey, {}, err, 1);
        m_model->setDraft(u"42"_qs, err.isEmpty() ? u" \t"_qs : u"새 일"_qs);
        QCoro::waitFor(m_model->addWhirlwind(u"42"_qs));
        QCOMPARE(m_model->notice(), std::optional(notice));
        QCOMPARE(m_tool->calls(u"scrums items save"_qs).size(), err.isEmpty() ? 0 : 1);
    }

    // The draft is cleared after a save only if it still holds the text that was sent. The longer
    // text in the second row begins with the sent text and must still be kept whole.
    void addingAWhirlwindKeepsTextTypedMeanwhile_data()
    {
        QTest::addColumn<QString>("typedMeanwhile");
        QTest::addColumn<QString>("left");
        QTest::addRow("nothing more") << QString() << QString();
        QTest::addRow("more text") << u"보고서 쓰기와"_qs << u"보고서 쓰기와"_qs;
    }

    void addingAWhirlwindKeepsTextTypedMeanwhile()
    {
        QFETCH(QString, typedMeanwhile);
        QFETCH(QString, left);
        load();
        // Holds the save open, so the draft can change between sending and answering.
        m_tool->gate(saveKey);
        m_tool->answer(
            saveKey, scrum42(u"r-4"_qs, uR"(,{"id":"w-2","kind":"whirlwind","text":"보고서 쓰기"})"_qs));
        m_model->setDraft(u"42"_qs, u"보고서 쓰기"_qs);
        m_model->addWhirlwindAfterComposition(card(u"42"_qs));
        QTRY_COMPARE(m_tool->calls(u"scrums items save"_qs).size(), 1);
        if (!typedMeanwhile.isEmpty())
            m_model->setDraft(u"42"_qs, typedMeanwhile);
        m_tool->openGate(saveKey);
        QTRY_VERIFY(m_model->busyCards().isEmpty());
        QCOMPARE(m_model->draft(u"42"_qs), left);
        // The two items of scrum42() plus the added w-2, all taken from the answer to the save.
        QCOMPARE(card(u"42"_qs).rows.size(), 3);
        // The closing bracket in the expected text checks that the new item goes at the end of the
        // list. It carries no id; the answer supplies one.
        QVERIFY(m_tool->calls(u"scrums items save"_qs)
                    .first()
                    .contains(uR"({"done":false,"kind":"whirlwind","text":"보고서 쓰기"}])"_qs));
    }

    // An edit ends in two ways here: by a successful save, and by its row disappearing from the
    // card while the edit is still open.
    void editingSavesAndEndsOrIsDroppedWhenItsRowGoes()
    {
        load();
        const BoardCard first = card(u"42"_qs);
        m_model->beginEditing(first, first.rows.at(0)); // sprint rows are not edited
        QVERIFY(!m_model->editing());
        m_model->beginEditing(first, first.rows.at(1));
        QVERIFY(m_model->isEditing(u"42"_qs, u"w-1"_qs));
        // The cancel shortcut is off during an edit, as it is while a draft holds text.
        QVERIFY(!m_model->cancelShortcutEnabled());

        m_tool->answer(saveKey, scrum42(u"r-4"_qs));
        m_model->setEditingText(u"회의록 다시 정리"_qs);
        QCoro::waitFor(m_model->saveEditing());
        QVERIFY(m_tool->calls(u"scrums items save"_qs).first().contains(u"회의록 다시 정리"_qs));
        QVERIFY(!m_model->editing());

        m_model->beginEditing(first, first.rows.at(1));
        // This answer no longer contains w-1. Removing the row therefore also has to drop the edit
        // that was opened on it.
        m_tool->answer(saveKey,
            uR"({"scrumId":42,"revision":"r-5","items":[{"id":9001,"kind":"sprint","done":true}]})"_qs
                .toUtf8());
        m_model->remove(first, first.rows.at(1));
        QTRY_VERIFY(!m_model->editing());
        QCOMPARE(card(u"42"_qs).rows.size(), 1);
    }

    // An empty finishErr means that the finish succeeded. FOCUS_NO_ACTIVE_SESSION leads to the
    // same result, so the start goes ahead. Other errors stop it, and FOCUS_DISABLED is reported
    // to the owner as a conflict as well. Both codes come with status 409, so the status alone
    // can't decide.
    void startWalksFinishThenStart_data()
    {
        QTest::addColumn<QByteArray>("finishErr");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<int>("conflicts");
        QTest::addRow("finished") << QByteArray() << true << 0;
        QTest::addRow("already ended")
            << QByteArray(R"({"apiCode":"FOCUS_NO_ACTIVE_SESSION","error":"없어요","status":409})") << true
            << 0;
        QTest::addRow("finish refused")
            << QByteArray(R"({"apiCode":"X","error":"안 돼요","status":500})") << false << 0;
        QTest::addRow("finish conflict")
            << QByteArray(R"({"apiCode":"FOCUS_DISABLED","error":"꺼졌어요","status":409})") << false << 1;
    }

    void startWalksFinishThenStart()
    {
        QFETCH(QByteArray, finishErr);
        QFETCH(bool, starts);
        QFETCH(int, conflicts);
        m_tool->answer(statusKey, statusJSON(sessionJSON()));
        load();
        QVERIFY(!m_model->canStart()); // a session runs and no times-up choice is open
        Notice end { u"end-1"_qs, u"end"_qs, 3600, u"끝"_qs };
        FocusStatus::Session session;
        session.id = u"s1"_qs;
        session.plannedMinutes = 60;
        session.notices = { end };
        session.items
            = { FocusStatus::Item { u"whirlwind"_qs, u"42"_qs, u"w-1"_qs, u"회의록 정리"_qs, false } };
        // Opens the times-up choice, without which the running session blocks a start. The notice
        // key has to match one in session.notices.
        m_model->applyTimesUpMode(TimesUpState(session, u"end-1"_qs));
        // Choosing keep selects the session's unfinished item, and that selection is what makes a
        // start possible again. It is sent to the tool as the outcome "continue".
        m_model->setOutcome(TimesUpOutcome::keep); // the unfinished task goes on into the next session
        QVERIFY(m_model->board().isSelected(openTask));
        QVERIFY(m_model->canStart());

        m_tool->answer(finishKey, {}, finishErr, finishErr.isEmpty() ? 0 : 1);
        QCoro::waitFor(m_model->start());
        QCOMPARE(m_tool->calls(u"focus finish"_qs),
            QStringList { u"focus finish --json-data {\"outcome\":\"continue\"}"_qs });
        QCOMPARE(m_tool->calls(u"focus start"_qs).size(), starts ? 1 : 0);
        QCOMPARE(m_started, starts ? 1 : 0);
        QCOMPARE(m_conflicts, conflicts);
        // If the start did not happen, the choice stays open so that the user can decide again.
        QCOMPARE(m_model->timesUp().has_value(), !starts);
        if (starts) {
            // Only the beginning is compared, since the operation key differs from run to run. The
            // 120 minutes come from the board, not from the 60 of the session that ended.
            QVERIFY(m_tool->calls(u"focus start"_qs)
                        .first()
                        .startsWith(uR"(focus start --json-data {"items":[{"itemId":"w-1","scrumId":"42"}],)"
                                    uR"("plannedMinutes":120} --operation-key )"_qs));
        }
    }

    // Repeating a failed start unchanged must reuse its key, so that the tool can recognise the
    // same request. Changing the minutes makes it a different request with a new key.
    void aRetriedStartSendsTheSameOperationKey()
    {
        load();
        m_tool->fail(startKey, u"INTERNAL"_qs, u"잠시 후 다시"_qs, 500);
        QCoro::waitFor(m_model->start());
        QCOMPARE(m_model->notice(), std::optional(u"잠시 후 다시"_qs));
        QCoro::waitFor(m_model->start());
        m_model->stepMinutes(30);
        QCoro::waitFor(m_model->start());
        const QStringList keys = operationKeys();
        QCOMPARE(keys.size(), 3);
        QCOMPARE(keys.at(0), keys.at(1));
        QVERIFY(keys.at(2) != keys.at(1));
        // The length of a UUID written with hyphens and without braces.
        QCOMPARE(keys.at(0).size(), 36);
        QCOMPARE(m_started, 0);
    }

    void extendAddsTheChosenMinutes()
    {
        m_tool->answer(statusKey, statusJSON(sessionJSON(u"s1"_qs, 480)));
        load();
        FocusStatus::Session session;
        session.id = u"s1"_qs;
        session.plannedMinutes = 480;
        // The choice is opened without a notice this time, which is enough for extending.
        m_model->applyTimesUpMode(TimesUpState(session, std::nullopt));
        m_model->stepExtension(+90);
        QCOMPARE(m_model->timesUp()->extensionMinutes, 120); // the plan leaves room for 120
        m_tool->answer(QStringLiteral("focus_extend"), "{}");
        QCoro::waitFor(m_model->extend());
        QCOMPARE(m_tool->calls(u"focus extend"_qs),
            QStringList { u"focus extend --json-data {\"minutes\":120}"_qs });
        // A successful extension closes the choice and calls the owner back once.
        QVERIFY(!m_model->timesUp());
        QCOMPARE(m_extended, 1);
    }

    // A newer state of session s1 updates the plan from 60 to 90 minutes but keeps the outcome the
    // user picked. When no session is left, the choice is dropped from the model and from the
    // board.
    void followKeepsTheChoiceOnlyForItsSession()
    {
        m_tool->answer(statusKey, statusJSON(sessionJSON()));
        load();
        FocusStatus::Session session;
        session.id = u"s1"_qs;
        session.plannedMinutes = 60;
        m_model->applyTimesUpMode(TimesUpState(session, std::nullopt));
        m_model->setOutcome(TimesUpOutcome::keep);
        session.plannedMinutes = 90;
        m_model->follow(session);
        QCOMPARE(m_model->timesUp()->plannedMinutes, std::optional<qint64>(90));
        QCOMPARE(m_model->timesUp()->outcome, TimesUpOutcome(TimesUpOutcome::keep));
        m_model->follow(std::nullopt);
        QVERIFY(!m_model->timesUp());
        QVERIFY(!m_model->board().timesUp);
    }

    // The last column counts autofill calls over two models. Success stores today's date, so there
    // is no second call. ACTION_NOT_FOUND stores no date but sets the class-wide flag, which also
    // stops the second call. Other errors leave neither mark, so the next load tries again and the
    // count is 2.
    void autofillRunsOncePerDayAndNotAgainWhenUnavailable_data()
    {
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<bool>("unavailable");
        QTest::addColumn<int>("autofillsAfterTwoLoads");
        QTest::addRow("prepared") << FakeTool::fixture("today-autofill.json") << QByteArray() << false << 1;
        QTest::addRow("no such action")
            << QByteArray() << QByteArray(R"({"apiCode":"ACTION_NOT_FOUND","error":"x","status":404})")
            << true << 1;
        QTest::addRow("failed for now")
            << QByteArray() << QByteArray(R"({"apiCode":"INTERNAL","error":"x","status":500})") << false << 2;
    }

    void autofillRunsOncePerDayAndNotAgainWhenUnavailable()
    {
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(bool, unavailable);
        QFETCH(int, autofillsAfterTwoLoads);
        m_defaults->remove(AutofillPolicy::lastDateKey);
        m_tool->answer(autofillKey, out, err, err.isEmpty() ? 0 : 1);
        load();
        const bool prepared = err.isEmpty();
        // A successful autofill answer already holds the cards, so no separate read is made and
        // the board shows its single card. After a failure the usual read follows and gives two.
        QCOMPARE(m_tool->calls(u"scrums items mine"_qs).size(), prepared ? 0 : 1);
        QCOMPARE(m_model->board().cards.size(), prepared ? 1 : 2);
        QCOMPARE(m_model->autofillBanner().has_value(), prepared);
        QCOMPARE(TodayViewModel::autofillUnavailable(), unavailable);
        QCOMPARE(m_defaults->string(AutofillPolicy::lastDateKey).has_value(), prepared);

        makeModel(); // a new window of the same process
        load();
        QCOMPARE(m_tool->calls(u"scrums items autofill"_qs).size(), autofillsAfterTwoLoads);
        QCOMPARE(m_tool->calls(u"scrums items autofill"_qs).first(),
            u"scrums items autofill --json-data {\"date\":\"2026-03-05\"}"_qs);
    }

    // Two loads that overlap must not prepare the day twice. The second waits for the autofill
    // already running and uses its result, so neither load needs to read the cards separately.
    void concurrentLoadsShareOneAutofill()
    {
        m_defaults->remove(AutofillPolicy::lastDateKey);
        m_tool->gate(autofillKey);
        m_tool->answer(autofillKey, FakeTool::fixture("today-autofill.json"));
        auto first = m_model->load();
        QTRY_COMPARE(m_tool->calls(u"scrums items autofill"_qs).size(), 1);
        auto second = m_model->load();
        // The project read starts just before the mine read joins the autofill in flight.
        QTRY_COMPARE(m_tool->calls(u"projects list"_qs).size(), 2);
        m_tool->openGate(autofillKey);
        QTRY_VERIFY(!m_model->refreshing());
        QTRY_COMPARE(m_model->phase(), TodayViewModel::Phase::ready);
        QCOMPARE(m_tool->calls(u"scrums items autofill"_qs).size(), 1);
        QCOMPARE(m_tool->calls(u"scrums items mine"_qs).size(), 0);
    }

    void autofillOutsideWorkHoursOnlyWhenTheUserOpened_data()
    {
        QTest::addColumn<bool>("userOpened");
        QTest::addRow("opened by itself") << false;
        QTest::addRow("opened by the user") << true;
    }

    void autofillOutsideWorkHoursOnlyWhenTheUserOpened()
    {
        QFETCH(bool, userOpened);
        m_defaults->remove(AutofillPolicy::lastDateKey);
        // Changing the time after init() works because the model's clock reads m_now at each call.
        m_now = KSTClock::kst(QStringLiteral("2026-03-07T10:00")); // Saturday
        m_tool->answer(autofillKey, FakeTool::fixture("today-autofill.json"));
        // Has to be set before the load, which is where autofill is decided. At the weekend,
        // autofill runs only for a window the user opened.
        m_model->setUserOpened(userOpened);
        load();
        QCOMPARE(m_tool->calls(u"scrums items autofill"_qs).size(), userOpened ? 1 : 0);
    }

    void createScrumReloadsTheCards()
    {
        load();
        const int mineReads = m_tool->calls(u"scrums items mine"_qs).size();
        // Keeps the first creation open, so the second request arrives while creatingScrum() is
        // still true.
        m_tool->gate(QStringLiteral("scrums_create"));
        m_model->createScrum(ProjectRef { u"p-9"_qs, {} });
        QVERIFY(m_model->creatingScrum());
        m_model->createScrum(ProjectRef { u"p-9"_qs, {} }); // ignored while one runs
        m_tool->openGate(QStringLiteral("scrums_create"));
        QTRY_VERIFY(!m_model->creatingScrum());
        QCOMPARE(m_tool->calls(u"scrums create"_qs),
            QStringList { u"scrums create --json-data {\"date\":\"2026-03-05\",\"projectId\":\"p-9\"}"_qs });
        QCOMPARE(m_tool->calls(u"scrums items mine"_qs).size(), mineReads + 1);
    }

    // Setting a value that is already there sends no signal, for drafts and for minutes alike. The
    // draft "a" also turns the cancel shortcut off, which has a signal of its own.
    void changeSignalsFollowOnlyWhatChanged()
    {
        load();
        QSignalSpy board(m_model.get(), &TodayViewModel::boardChanged);
        QSignalSpy drafts(m_model.get(), &TodayViewModel::draftsChanged);
        QSignalSpy shortcut(m_model.get(), &TodayViewModel::cancelShortcutEnabledChanged);
        m_model->setDraft(u"42"_qs, u"a"_qs);
        m_model->setDraft(u"42"_qs, u"a"_qs);
        QCOMPARE(drafts.size(), 1);
        QCOMPARE(shortcut.size(), 1);
        QVERIFY(!m_model->cancelShortcutEnabled());
        m_model->setMinutesText(m_model->board().minutesText);
        QCOMPARE(board.size(), 0);
        // 45 is off the 30-minute grid: the board takes the text and reports the change, but a
        // start is no longer allowed.
        m_model->setMinutesText(u"45"_qs);
        QCOMPARE(board.size(), 1);
        QVERIFY(!m_model->canStart());
    }

    // Whether or not the re-read succeeds, creatingScrum() has to become false again, or no
    // further scrum could be created.
    void aNewScrumHoldsTheMenuUntilItsReReadEnds_data()
    {
        QTest::addColumn<bool>("reReadFails");
        QTest::addRow("re-read works") << false;
        QTest::addRow("re-read fails") << true;
    }

    void aNewScrumHoldsTheMenuUntilItsReReadEnds()
    {
        QFETCH(bool, reReadFails);
        load();
        const int mineReads = m_tool->calls(u"scrums items mine"_qs).size();
        m_model->setNotice(u"지난 실패"_qs);
        if (reReadFails)
            m_tool->fail(mineKey, u"INTERNAL"_qs, u"목록을 못 읽었어요"_qs, 500);
        // The gate is on the read and not on the creation, so the test can look at the state
        // between the two.
        m_tool->gate(mineKey);
        m_model->createScrum(ProjectRef { u"p-9"_qs, {} });
        QTRY_COMPARE(m_tool->calls(u"scrums items mine"_qs).size(), mineReads + 1);
        QVERIFY(m_model->creatingScrum()); // the project is not offered again before its card shows
        m_tool->openGate(mineKey);
        QTRY_VERIFY(!m_model->creatingScrum());
        // The old notice went before the re-read; a failing re-read has the last word.
        QCOMPARE(m_model->notice(), reReadFails ? std::optional(u"목록을 못 읽었어요"_qs) : std::nullopt);
    }

    // Each row pairs an answer to the save with the read it triggers: an unreadable answer
    // re-reads all the cards, a proper one only refreshes candidates.
    void aCardStaysBusyUntilItsReReadEnds_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("reReadKey");
        QTest::addRow("unreadable answer: the cards") << QByteArray("{\"ok\":true}") << mineKey;
        QTest::addRow("saved: the card's candidates")
            << scrum42(u"r-4"_qs) << QStringLiteral("scrums_items_candidates");
    }

    void aCardStaysBusyUntilItsReReadEnds()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, reReadKey);
        load();
        // Turns the answer key into the spelling used for recorded calls: "scrums_items_mine"
        // becomes "scrums items mine".
        const QString reRead = QString(reReadKey).replace(u'_', u' ');
        const int reads = m_tool->calls(reRead).size();
        m_tool->answer(saveKey, answer);
        m_tool->gate(reReadKey);
        m_model->setDraft(u"42"_qs, u"새 일"_qs);
        auto add = m_model->addWhirlwind(u"42"_qs);
        QTRY_COMPARE(m_tool->calls(reRead).size(), reads + 1);
        QVERIFY(m_model->isCardBusy(u"42"_qs));
        const BoardCard first = card(u"42"_qs);
        m_model->toggleDone(first, first.rows.at(1)); // its revision is the one before the save
        m_tool->openGate(reReadKey);
        QTRY_VERIFY(m_model->busyCards().isEmpty());
        // The click fell in the busy time and was dropped for good; it is not sent once the card
        // is free again.
        QVERIFY(m_tool->calls(u"scrums items check"_qs).isEmpty());
    }

    // A status change reported while a start is running can't be applied at once, because the
    // start is still working with the times-up choice. The model remembers it and loads once when
    // the start has ended.
    void aStatusReadDuringAStartReloadsAfterIt()
    {
        m_tool->answer(statusKey, statusJSON(sessionJSON()));
        load();
        FocusStatus::Session session;
        session.id = u"s1"_qs;
        session.plannedMinutes = 60;
        session.notices = { Notice { u"end-1"_qs, u"end"_qs, 3600, u"끝"_qs } };
        session.items
            = { FocusStatus::Item { u"whirlwind"_qs, u"42"_qs, u"w-1"_qs, u"회의록 정리"_qs, false } };
        m_model->applyTimesUpMode(TimesUpState(session, u"end-1"_qs));
        m_model->setOutcome(TimesUpOutcome::keep);
        QVERIFY(m_model->canStart());
        m_tool->gate(finishKey);
        auto start = m_model->start();
        QTRY_COMPARE(m_tool->calls(u"focus finish"_qs).size(), 1);
        // Counted while the finish is held back, so the one extra read below can only be the
        // reload after the start.
        const int statusReads = m_tool->calls(u"focus status"_qs).size();
        m_model->follow(std::nullopt); // the session ended meanwhile: left as it is until the start ends
        QVERIFY(m_model->timesUp());
        m_tool->openGate(finishKey);
        QTRY_VERIFY(!m_model->starting());
        QTRY_COMPARE(m_tool->calls(u"focus status"_qs).size(), statusReads + 1);
        QTRY_VERIFY(!m_model->refreshing());
    }
};

// Provides a QCoreApplication, whose event loop the awaited tasks and the QTRY macros need,
// without requiring a display. The .moc include below is needed because the Q_OBJECT class is
// defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestTodayViewModel)
#include "tst_TodayViewModel.moc"
