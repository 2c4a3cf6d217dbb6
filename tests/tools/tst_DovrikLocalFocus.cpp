// The focus commands of the local service, run through the real binary.
#include "DovrikLocalHarness.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace tavolet;
using namespace tavolet::test;

namespace {

// Passes both values through unchecked, so a test can also build input the tool has to refuse,
// such as 45 minutes or an empty list.
QJsonObject startInput(qint64 minutes, const QJsonArray &items)
{
    return { { u"plannedMinutes"_s, minutes }, { u"items"_s, items } };
}

// The scrum id goes out as a JSON string and the item id as a number. The second entry of
// demoItems sends both as numbers, so each session started from that list covers both spellings of
// the scrum id.
QJsonObject ref(qint64 scrumId, qint64 itemId)
{
    return { { u"scrumId"_s, QString::number(scrumId) }, { u"itemId"_s, itemId } };
}

// Two scrum items (one given with string ids, as the app sends them) and a free text.
const QJsonArray demoItems { ref(1, 1), QJsonObject { { u"scrumId"_s, 1 }, { u"itemId"_s, 2 } },
    QJsonObject { { u"text"_s, u"메일 정리"_s } } };

// The parts of a status that only a command may change (no clock readings).
FocusStatus stable(FocusStatus status)
{
    // Works on its own copy, so the caller's status keeps its readings. What remains can be
    // compared with == across two runs, even though time passes between them.
    status.serverNow = {};
    status.receivedAt = {};
    // Without a session there are no counters to clear. With one, worked and elapsed seconds can
    // grow between two reads although no command changed anything.
    if (status.session) {
        status.session->workedSeconds = 0;
        status.session->elapsedSeconds = 0;
    }
    return status;
}

// Moves the service's clock forward instead of sleeping. Each command is a process of its own, so
// the tests rely on the shift outliving this run and showing in the next status.
void advance(const DovrikLocal &tool, qint64 seconds)
{
    tool.must(words("admin clock advance"), { { u"seconds"_s, seconds } });
}

// The first notice of that kind, or null when there is none. The pointer leads into
// session.notices, so it is valid only as long as that session lives and its list is unchanged.
const Notice *noticeOfKind(const FocusStatus::Session &session, const QString &kind)
{
    for (const Notice &notice : session.notices) {
        if (notice.kind == kind)
            return &notice;
    }
    return nullptr;
}

// Brings a fresh store into the state a refusal row names. A setup that matches no branch, such as
// "none", leaves just the seeded data.
void prepare(const DovrikLocal &tool, const QString &setup)
{
    tool.seed();
    // A break needs a running session, so "break" goes through the session start first and then
    // adds its own step.
    if (setup == u"session"_s || setup == u"break"_s)
        tool.must(words("focus start"), startInput(60, demoItems));
    if (setup == u"break"_s)
        tool.must(words("focus break start"), { { u"reason"_s, u"walk"_s } });
    // Done without starting a session, because switching recording off is refused while one runs
    // (see the row "recording off during a session").
    if (setup == u"disabled"_s)
        tool.must(words("focus settings set"), { { u"enabled"_s, false } });
}

} // namespace

// Each test function, and each data row of one, creates its own DovrikLocal, so no store is shared
// and the order of the tests does not matter. Qt Test pairs a slot with the table from the slot of
// the same name plus _data. Q_OBJECT in a .cpp file is what makes the .moc include at the end
// necessary.
class DovrikLocalFocusTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshStatusDecodes();
    void sessionCountsWorkApartFromBreaks();
    void finishOutcomes_data();
    void finishOutcomes();
    void planChanges_data();
    void planChanges();
    void refusals_data();
    void refusals();
    void operationKeyReplaysTheFirstAnswer();
};

void DovrikLocalFocusTest::freshStatusDecodes()
{
    DovrikLocal tool;
    tool.seed();
    // Uses call() rather than status(), because the raw output is needed to check its outer form
    // before it is decoded.
    const ToolRun run = tool.call(words("focus status"));
    QVERIFY2(run.ok(), run.err.constData());
    QVERIFY(run.json().contains(u"data"_s)); // the enveloped form
    // Taken after the run and set back 5 seconds, which allows for the time since the tool read
    // its clock. With a local time of 12:00:00 here, serverNow must lie between 11:59:55 and
    // 12:01:00.
    const Instant before = std::chrono::system_clock::now() - std::chrono::seconds(5);
    const FocusStatus status = FocusStatus::decode(run.out, Instant());
    QVERIFY(status.enabled);
    QVERIFY(!status.session);
    QVERIFY(!status.lastSession);
    QVERIFY(status.carryOver.isEmpty());
    QVERIFY(status.serverNow > before && status.serverNow < before + std::chrono::seconds(65));
}

void DovrikLocalFocusTest::sessionCountsWorkApartFromBreaks()
{
    DovrikLocal tool;
    tool.seed();
    QVERIFY(tool.call(words("focus start"), startInput(60, demoItems)).ok());

    FocusStatus status = tool.status();
    QVERIFY(status.session);
    QCOMPARE(status.session->plannedMinutes, 60);
    // The ids come back as strings for both scrum items, although the second was sent with
    // numbers. The input held no titles for them, so the tool has to look those up; the free text
    // has no ids at all.
    const QList<FocusItem> expected { { u"sprint"_s, u"1"_s, u"1"_s, u"APP-101 · 로그인 화면 접근성 개선"_s,
                                          false },
        { u"sprint"_s, u"1"_s, u"2"_s, u"APP-103 · 재시도 버튼 문구 확정"_s, false },
        { u"text"_s, std::nullopt, std::nullopt, u"메일 정리"_s, false } };
    QCOMPARE(status.session->items, expected);
    const Notice *end = noticeOfKind(*status.session, u"end"_s);
    QVERIFY(end);
    // The end notice is placed by worked time, not by time of day: 60 planned minutes are 3600
    // worked seconds.
    QCOMPARE(end->atWorkedSeconds, 3600);
    QVERIFY(status.session->notices.size() >= 2);

    // Real time passes between runs too, hence the small tolerances.
    advance(tool, 600);
    status = tool.status();
    QVERIFY(status.session->workedSeconds >= 600 && status.session->workedSeconds <= 610);

    // The memo is sent with spaces around it and must come back trimmed.
    QVERIFY(tool.call(words("focus break start"),
                    { { u"reason"_s, u"other"_s }, { u"memo"_s, u"  고객 전화 "_s } })
                .ok());
    advance(tool, 300);
    status = tool.status();
    QVERIFY(status.session->activeBreak);
    QCOMPARE(status.session->activeBreak->reason, u"other"_s);
    QCOMPARE(status.session->activeBreak->memo, u"고객 전화"_s);
    // The 300 seconds of break count as elapsed but not as worked: worked stays near 600 while
    // elapsed reaches about 600 + 300 = 900.
    QVERIFY(status.session->workedSeconds >= 600 && status.session->workedSeconds <= 610);
    QVERIFY(status.session->elapsedSeconds >= 900 && status.session->elapsedSeconds <= 915);

    QVERIFY(tool.call(words("focus break end")).ok());
    QVERIFY(tool.call(words("focus extend"), { { u"minutes"_s, 30 } }).ok());
    advance(tool, 60);
    status = tool.status();
    QVERIFY(!status.session->activeBreak);
    // Counting resumes after the break: 600 + 60 = 660 worked seconds. The upper bound is wider
    // than before because more runs have added real time.
    QVERIFY(status.session->workedSeconds >= 660 && status.session->workedSeconds <= 675);

    QVERIFY(tool.call(words("focus finish"), { { u"outcome"_s, u"stop"_s } }).ok());
    status = tool.status();
    QVERIFY(!status.session);
    QVERIFY(status.lastSession);
    // A reference into status, so status must not be read anew below this point.
    const FocusSession &last = *status.lastSession;
    QCOMPARE(last.outcome, u"stop"_s);
    // The plan as extended, 60 + 30, not the one the session started with.
    QCOMPARE(last.plannedMinutes, 90);
    QCOMPARE(last.breaks.size(), 1);
    QCOMPARE(last.breaks[0].reason, u"other"_s);
    QVERIFY(last.breaks[0].seconds >= 300 && last.breaks[0].seconds <= 310);
    QCOMPARE(last.extensions.size(), 1);
    QCOMPARE(last.extensions[0].minutes, 30);
    QVERIFY(last.workedSeconds >= 660 && last.workedSeconds <= 675);
    // About 11 of the 90 planned minutes were worked, hence "early".
    QCOMPARE(last.timing, u"early"_s);
}

void DovrikLocalFocusTest::finishOutcomes_data()
{
    QTest::addColumn<QString>("outcome");
    // Also tells whether finishing must change the scrum's revision, since marking the item done
    // is the only change to the list that is expected.
    QTest::addColumn<bool>("firstItemDone");
    QTest::addColumn<QList<FocusStatus::CarryOver>>("carryOver");

    QTest::addRow("done marks the scrum items done") << u"done"_s << true << QList<FocusStatus::CarryOver> {};
    // Of the three demo items, only the first and the free text are expected here: the test ticks
    // off the second before it finishes. A scrum item is carried by its ids, a free text by its
    // words.
    QTest::addRow("continue carries what is unfinished")
        << u"continue"_s << false
        << QList<FocusStatus::CarryOver> { { u"1"_s, u"1"_s, u""_s },
               { std::nullopt, std::nullopt, u"메일 정리"_s } };
    QTest::addRow("stop carries nothing") << u"stop"_s << false << QList<FocusStatus::CarryOver> {};
}

void DovrikLocalFocusTest::finishOutcomes()
{
    QFETCH(QString, outcome);
    QFETCH(bool, firstItemDone);
    QFETCH(QList<FocusStatus::CarryOver>, carryOver);

    DovrikLocal tool;
    tool.seed();
    tool.must(words("focus start"), startInput(30, demoItems));
    // Ticked off during the session: never carried over.
    tool.must(words("scrums items check"),
        { { u"scrumId"_s, u"1"_s }, { u"itemId"_s, u"2"_s }, { u"done"_s, true } });
    // Read after the tick above, which changes the list itself, so that the later comparison sees
    // only what finishing did.
    const QString revisionBefore = tool.scrum(u"1"_s).revision.value_or(QString());

    const ToolRun run = tool.call(words("focus finish"), { { u"outcome"_s, outcome } });
    QVERIFY2(run.ok(), run.err.constData());

    const FocusStatus status = tool.status();
    QVERIFY(!status.session);
    QCOMPARE(status.carryOver, carryOver);
    QCOMPARE(status.lastSession->outcome, outcome);
    const MineResponse::Scrum scrum = tool.scrum(u"1"_s);
    QCOMPARE(scrum.items[0].done, firstItemDone);
    QVERIFY(scrum.items[1].done);
    QVERIFY(!scrum.items[2].done); // not part of the session
    // A change to the list must invalidate what the app read before.
    QCOMPARE(scrum.revision != revisionBefore, firstItemDone);

    // A new session starts without the old carry-over.
    tool.must(words("focus start"), startInput(30, { QJsonObject { { u"text"_s, u"다음 일"_s } } }));
    // Matters for the "continue" row, where the list was filled a moment ago; in the other rows it
    // was empty already.
    QVERIFY(tool.status().carryOver.isEmpty());
}

void DovrikLocalFocusTest::planChanges_data()
{
    QTest::addColumn<qint64>("planned");
    QTest::addColumn<QString>("command");
    QTest::addColumn<qint64>("minutes");
    QTest::addColumn<qint64>("expected"); // 0: refused with 400

    // The rows together hold a plan to steps of 30 between 30 and 600 minutes. This one lands
    // exactly on the upper limit, 570 + 30 = 600; the next would reach 630 and is refused.
    QTest::addRow("extend up to the limit") << qint64(570) << u"extend"_s << qint64(30) << qint64(600);
    QTest::addRow("extend beyond 600") << qint64(600) << u"extend"_s << qint64(30) << qint64(0);
    QTest::addRow("extend by several steps") << qint64(120) << u"extend"_s << qint64(240) << qint64(360);
    QTest::addRow("extend off-step") << qint64(120) << u"extend"_s << qint64(45) << qint64(0);
    QTest::addRow("extend by nothing") << qint64(120) << u"extend"_s << qint64(0) << qint64(0);
    QTest::addRow("shorten down to 30") << qint64(60) << u"shorten"_s << qint64(30) << qint64(30);
    QTest::addRow("shorten below 30") << qint64(30) << u"shorten"_s << qint64(30) << qint64(0);
    // The sum alone would be a valid plan, 120 + 30 = 150, so the sign of the input itself has to
    // be refused.
    QTest::addRow("shorten by a negative") << qint64(120) << u"shorten"_s << qint64(-30) << qint64(0);
}

void DovrikLocalFocusTest::planChanges()
{
    QFETCH(qint64, planned);
    QFETCH(QString, command);
    QFETCH(qint64, minutes);
    QFETCH(qint64, expected);

    DovrikLocal tool;
    tool.seed();
    tool.must(words("focus start"), startInput(planned, demoItems));
    // The status is a temporary that lives until the end of this statement, so the key is copied
    // out here and no pointer to the notice is kept.
    const QString endKey = noticeOfKind(*tool.status().session, u"end"_s)->key;

    const ToolRun run = tool.call({ u"focus"_s, command }, { { u"minutes"_s, minutes } });
    const FocusStatus::Session session = *tool.status().session;
    // A refusal must leave both the plan and the key of the end notice as they were; an accepted
    // change must move the notice and give it a new key. For the row 120 + 240 that means 360
    // minutes and 21600 worked seconds.
    if (expected == 0) {
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.error().status, 400);
        QVERIFY(!run.error().message.isEmpty());
        QCOMPARE(session.plannedMinutes, planned);
        QCOMPARE(noticeOfKind(session, u"end"_s)->key, endKey);
    } else {
        QVERIFY2(run.ok(), run.err.constData());
        QCOMPARE(session.plannedMinutes, expected);
        const Notice *end = noticeOfKind(session, u"end"_s);
        QCOMPARE(end->atWorkedSeconds, expected * 60);
        QVERIFY(end->key != endKey);
    }
}

void DovrikLocalFocusTest::refusals_data()
{
    // A word that prepare() understands. In the rows below, 409 goes with a command that does not
    // fit the current state or names an item that cannot be found, and 400 with input that is
    // wrong in itself.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QJsonObject>("input");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("status");

    const QJsonObject validStart = startInput(60, demoItems);
    const QString invalid = u"INVALID_INPUT"_s;
    QTest::addRow("start while running")
        << u"session"_s << u"focus start"_s << validStart << u"FOCUS_SESSION_ACTIVE"_s << 409;
    QTest::addRow("start while disabled")
        << u"disabled"_s << u"focus start"_s << validStart << u"FOCUS_DISABLED"_s << 409;
    QTest::addRow("start with an unknown item")
        << u"none"_s << u"focus start"_s << startInput(60, { ref(1, 999) }) << u"SCRUM_ITEMS_ITEM_NOT_FOUND"_s
        << 409;
    // Expects the same code as an id that does not exist, so the answer does not tell the two
    // cases apart.
    QTest::addRow("start with another scrum's item")
        << u"none"_s << u"focus start"_s << startInput(60, { ref(1, 5) }) << u"SCRUM_ITEMS_ITEM_NOT_FOUND"_s
        << 409;
    QTest::addRow("break on break") << u"break"_s << u"focus break start"_s
                                    << QJsonObject { { u"reason"_s, u"walk"_s } } << u"FOCUS_BREAK_ACTIVE"_s
                                    << 409;
    QTest::addRow("break end without break")
        << u"session"_s << u"focus break end"_s << QJsonObject {} << u"FOCUS_NO_ACTIVE_BREAK"_s << 409;
    QTest::addRow("break without session")
        << u"none"_s << u"focus break start"_s << QJsonObject { { u"reason"_s, u"walk"_s } }
        << u"FOCUS_NO_ACTIVE_SESSION"_s << 409;
    QTest::addRow("finish without session")
        << u"none"_s << u"focus finish"_s << QJsonObject { { u"outcome"_s, u"done"_s } }
        << u"FOCUS_NO_ACTIVE_SESSION"_s << 409;
    QTest::addRow("extend without session")
        << u"none"_s << u"focus extend"_s << QJsonObject { { u"minutes"_s, 30 } }
        << u"FOCUS_NO_ACTIVE_SESSION"_s << 409;
    QTest::addRow("recording off during a session")
        << u"session"_s << u"focus settings set"_s << QJsonObject { { u"enabled"_s, false } }
        << u"FOCUS_SESSION_ACTIVE"_s << 409;

    QTest::addRow("plan off-step") << u"none"_s << u"focus start"_s << startInput(45, demoItems) << invalid
                                   << 400;
    // 630 is a multiple of 30, so only the upper limit can refuse it.
    QTest::addRow("plan too long") << u"none"_s << u"focus start"_s << startInput(630, demoItems) << invalid
                                   << 400;
    // A number written as a string is refused here, unlike a scrum id, which is accepted in both
    // forms.
    QTest::addRow("plan as text") << u"none"_s << u"focus start"_s
                                  << QJsonObject { { u"plannedMinutes"_s, u"60"_s },
                                         { u"items"_s, demoItems } }
                                  << invalid << 400;
    QTest::addRow("plan missing") << u"none"_s << u"focus start"_s
                                  << QJsonObject { { u"items"_s, demoItems } } << invalid << 400;
    QTest::addRow("no items") << u"none"_s << u"focus start"_s << startInput(60, {}) << invalid << 400;
    QJsonArray many;
    // Every text is different and valid by itself, which leaves the count as the reason for the
    // refusal.
    for (int i = 0; i < 21; ++i)
        many.append(QJsonObject { { u"text"_s, QString::number(i) } });
    QTest::addRow("21 items") << u"none"_s << u"focus start"_s << startInput(60, many) << invalid << 400;
    QTest::addRow("items not a list")
        << u"none"_s << u"focus start"_s
        << QJsonObject { { u"plannedMinutes"_s, 60 }, { u"items"_s, u"x"_s } } << invalid << 400;
    QTest::addRow("blank text") << u"none"_s << u"focus start"_s
                                << startInput(60, { QJsonObject { { u"text"_s, u"  "_s } } }) << invalid
                                << 400;
    // The length is in UTF-16 units, as QString counts; in UTF-8 the same text takes 1503 bytes.
    QTest::addRow("text of 501 units")
        << u"none"_s << u"focus start"_s
        << startInput(60, { QJsonObject { { u"text"_s, QString(501, u'가') } } }) << invalid << 400;
    // Needs a running session: without one, a break start is already refused with
    // FOCUS_NO_ACTIVE_SESSION.
    QTest::addRow("unknown break reason") << u"session"_s << u"focus break start"_s
                                          << QJsonObject { { u"reason"_s, u"nap"_s } } << invalid << 400;
    QTest::addRow("memo with a line break")
        << u"session"_s << u"focus break start"_s
        << QJsonObject { { u"reason"_s, u"other"_s }, { u"memo"_s, u"a\nb"_s } } << invalid << 400;
    QTest::addRow("memo of 201 characters")
        << u"session"_s << u"focus break start"_s
        << QJsonObject { { u"reason"_s, u"other"_s }, { u"memo"_s, QString(201, u'휴') } } << invalid << 400;
    QTest::addRow("unknown outcome") << u"session"_s << u"focus finish"_s
                                     << QJsonObject { { u"outcome"_s, u"later"_s } } << invalid << 400;
    QTest::addRow("switch as text") << u"none"_s << u"focus settings set"_s
                                    << QJsonObject { { u"enabled"_s, u"yes"_s } } << invalid << 400;
}

void DovrikLocalFocusTest::refusals()
{
    QFETCH(QString, setup);
    QFETCH(QString, command);
    QFETCH(QJsonObject, input);
    QFETCH(QString, code);
    QFETCH(int, status);

    DovrikLocal tool;
    prepare(tool, setup);
    // Taken after prepare(), so the comparison at the end covers the refused command alone and
    // shows that it changed nothing.
    const FocusStatus before = stable(tool.status());

    const ToolRun run = tool.call(command.split(u' '), input);
    QCOMPARE(run.exitCode, 1);
    // A refusal prints nothing to standard output, so the error below is read from standard error
    // and the exit code.
    QVERIFY(run.out.isEmpty());
    const CLIError error = run.error();
    QCOMPARE(error.apiCode, code);
    QCOMPARE(error.status, status);
    QVERIFY(!error.message.isEmpty());
    QCOMPARE(stable(tool.status()), before);
}

void DovrikLocalFocusTest::operationKeyReplaysTheFirstAnswer()
{
    DovrikLocal tool;
    tool.seed();
    const QStringList key { u"--operation-key"_s, u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_s };
    const ToolRun first = tool.call(words("focus start"), startInput(60, demoItems), key);
    QVERIFY2(first.ok(), first.err.constData());
    // Time moves on between the two calls, so an answer worked out afresh could differ in its
    // clock readings; only a stored one is sure to match byte for byte.
    advance(tool, 5);
    const ToolRun retry = tool.call(words("focus start"), startInput(60, demoItems), key);
    QVERIFY2(retry.ok(), retry.err.constData());
    QCOMPARE(retry.out, first.out);

    const FocusStatus status = tool.status();
    QCOMPARE(status.session->id, FocusStatus::decode(first.out, Instant()).session->id);
    QVERIFY(!status.lastSession); // no second session was started and replaced

    // The same input under a different key counts as a new command and meets the running session.
    // It is therefore the key, not equal input, that made the retry succeed.
    const ToolRun other
        = tool.call(words("focus start"), startInput(60, demoItems), { u"--operation-key"_s, u"other"_s });
    QCOMPARE(other.code(), u"FOCUS_SESSION_ACTIVE"_s);
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(DovrikLocalFocusTest)
#include "tst_DovrikLocalFocus.moc"
