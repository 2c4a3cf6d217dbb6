/*
 * Tests when the HUD shows an error line and when it drops it. A failed action is kept as a
 * HUDActionError with its message, its time and a state key taken from the status at that moment.
 * errorLine() weighs the current line against that failure, a dismissed failure, the present
 * status and the time. By these rows, the line of a failed action goes after ten seconds, on
 * dismissal, or once the state key changes, while a line with another text is left alone.
 */
#include "HUDStatusFixture.h"
#include "hud/HUDErrorPolicy.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tavolet;
using namespace HUDStatusFixture;

using OptionalActionError = std::optional<HUDActionError>;
Q_DECLARE_METATYPE(OptionalActionError)

class tst_HUDErrorPolicy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stateKey_data();
    void stateKey();
    void errorLine_data();
    void errorLine();
};

// The key is checked through three parts: whether recording is enabled, the session id and the
// break id. An idle status leaves both ids empty, and a break adds its id while the session id
// stays.
void tst_HUDErrorPolicy::stateKey_data()
{
    QTest::addColumn<FocusStatus>("status");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<OptionalText>("sessionId");
    QTest::addColumn<OptionalText>("breakId");

    QTest::addRow("idle") << status(true) << true << OptionalText() << OptionalText();
    QTest::addRow("recording off") << status(false) << false << OptionalText() << OptionalText();
    QTest::addRow("working") << status(true, session(60, 0)) << true << OptionalText(u"s-1"_s)
                             << OptionalText();
    QTest::addRow("on break") << status(true, onBreak(session(60, 0), u"walk"_s)) << true
                              << OptionalText(u"s-1"_s) << OptionalText(u"b-1"_s);
}

void tst_HUDErrorPolicy::stateKey()
{
    // This local hides the fixture function of the same name for the rest of the slot.
    QFETCH(FocusStatus, status);
    const HUDStateKey key(status);
    QTEST(key.enabled, "enabled");
    QTEST(key.sessionId, "sessionId");
    QTEST(key.breakId, "breakId");

    const HUDActionError known(u"실패"_s, receivedAt, status);
    QCOMPARE(known.state, key);
    // Without a status there is no key at all, which differs from the key of an idle status, where
    // the ids are merely empty.
    QCOMPARE(HUDActionError(u"실패"_s, receivedAt, std::nullopt).state, std::nullopt);
}

void tst_HUDErrorPolicy::errorLine_data()
{
    QTest::addColumn<OptionalText>("line");
    QTest::addColumn<OptionalActionError>("actionError");
    QTest::addColumn<OptionalActionError>("dismissed");
    QTest::addColumn<OptionalStatus>("status");
    QTest::addColumn<double>("after");
    QTest::addColumn<bool>("shown");

    const QString message = u"이미 휴식 중이에요."_s;
    const FocusStatus working = status(true, session(60, 600));
    // Most rows below use this failure, raised at receivedAt while a session was running without a
    // break.
    const HUDActionError raised(message, receivedAt, working);
    const HUDActionError unknownState(message, receivedAt, std::nullopt);
    const OptionalActionError none;
    const OptionalText line = message;

    // A recent failure does not create a line by itself; there must be one to show.
    QTest::addRow("no line") << OptionalText() << OptionalActionError(raised) << none
                             << OptionalStatus(working) << 1.0 << false;
    QTest::addRow("line without an action error")
        << line << none << none << OptionalStatus(working) << 60.0 << true;
    // The text differs from the failure's message, so neither the dismissal nor the age of 60
    // seconds applies to it.
    QTest::addRow("line from elsewhere outlives the action error")
        << OptionalText(u"집중 상태를 읽지 못했어요."_s) << OptionalActionError(raised)
        << OptionalActionError(raised) << OptionalStatus(working) << 60.0 << true;
    QTest::addRow("9 s, same state") << line << OptionalActionError(raised) << none << OptionalStatus(working)
                                     << 9.0 << true;
    // Together with the next row this fixes the limit: just under ten seconds is shown, exactly
    // ten is not.
    QTest::addRow("9.999 s") << line << OptionalActionError(raised) << none << OptionalStatus(working)
                             << 9.999 << true;
    QTest::addRow("10 s") << line << OptionalActionError(raised) << none << OptionalStatus(working) << 10.0
                          << false;
    // A negative age is below the limit, so the line stays.
    QTest::addRow("clock went back") << line << OptionalActionError(raised) << none << OptionalStatus(working)
                                     << -30.0 << true;
    QTest::addRow("dismissed") << line << OptionalActionError(raised) << OptionalActionError(raised)
                               << OptionalStatus(working) << 1.0 << false;
    // Both failures have the same message and differ in time, so a dismissal must match the whole
    // failure and not just its text. At three seconds the newer one is one second old.
    QTest::addRow("an older dismissal does not hide a newer failure")
        << line << OptionalActionError(HUDActionError(message, at(2), working)) << OptionalActionError(raised)
        << OptionalStatus(working) << 3.0 << true;
    QTest::addRow("a break started since")
        << line << OptionalActionError(raised) << none
        << OptionalStatus(status(true, onBreak(session(60, 600), u"walk"_s))) << 1.0 << false;
    // The session is the same and a break is running both times; the change from b-1 to b-2 is
    // enough to hide the line.
    QTest::addRow("another break replaced it")
        << line
        << OptionalActionError(
               HUDActionError(message, receivedAt, status(true, onBreak(session(60, 600), u"walk"_s))))
        << none << OptionalStatus(status(true, onBreak(session(60, 600), u"walk"_s, {}, 0, u"b-2"_s))) << 1.0
        << false;
    QTest::addRow("the session ended since")
        << line << OptionalActionError(raised) << none << OptionalStatus(status(true)) << 1.0 << false;
    // The session is still there, so the enabled flag alone makes the keys differ.
    QTest::addRow("recording switched off since")
        << line << OptionalActionError(raised) << none << OptionalStatus(status(false, session(60, 600)))
        << 1.0 << false;
    // Worked time goes from 600 to 660 seconds but is not part of the key. If it were, the line
    // would vanish with each new reading.
    QTest::addRow("worked time moved on, same state")
        << line << OptionalActionError(raised) << none << OptionalStatus(status(true, session(60, 660)))
        << 1.0 << true;
    // With no present status there is nothing to compare with, and the line stays rather than
    // counting this as a change.
    QTest::addRow("no status now") << line << OptionalActionError(raised) << none << OptionalStatus() << 1.0
                                   << true;
    // A failure without a key cannot be outdated by a state change, even when the session is gone.
    // Its age still counts, as the next row shows.
    QTest::addRow("no status at the failure")
        << line << OptionalActionError(unknownState) << none << OptionalStatus(status(true)) << 1.0 << true;
    QTest::addRow("no status at the failure still expires")
        << line << OptionalActionError(unknownState) << none << OptionalStatus(status(true)) << 10.0 << false;
}

void tst_HUDErrorPolicy::errorLine()
{
    QFETCH(OptionalText, line);
    QFETCH(OptionalActionError, actionError);
    QFETCH(OptionalActionError, dismissed);
    QFETCH(OptionalStatus, status);
    QFETCH(double, after);
    QFETCH(bool, shown);

    const OptionalText result = HUDErrorPolicy::errorLine(line, actionError, dismissed, status, at(after));

    // The line comes back unchanged or not at all. In the row without a line both branches are
    // empty, so it checks that no text is made up from the failure.
    QCOMPARE(result, shown ? line : std::nullopt);
}

QTEST_GUILESS_MAIN(tst_HUDErrorPolicy)
#include "tst_HUDErrorPolicy.moc"
