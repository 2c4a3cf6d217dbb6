/*
 * Drives NoticeTracker::due() through simulated worked seconds and clock instants, with no real
 * waiting. The Ticking helper holds a tracker already synced to session s1, plus the time and
 * worked total of the previous check, and feeds them into the next call. Order matters: a
 * session's first check is judged as fresh, like one after a long gap, so tests about ordinary
 * ticks use that check up first. A notice skipped as too late or overtaken still counts as shown,
 * which hasShown() confirms.
 */
#include "focus/NoticeTracker.h"

#include <QTest>

using namespace tavolet;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

const Instant t0 = std::chrono::sys_days { std::chrono::year { 2025 } / 3 / 4 } + 9h;

// The value at is a point in worked seconds, compared with the worked total passed to due(), and
// not a clock time.
Notice notice(const QString &key, qint64 at)
{
    return Notice { key, QStringLiteral("info"), at, QStringLiteral("알림 ") + key };
}

const QList<Notice> halfAndEnd
    = { notice(QStringLiteral("half"), 1500), notice(QStringLiteral("end"), 3000) };

std::optional<QString> keyOf(const std::optional<Notice> &shown)
{
    return shown ? std::optional(shown->key) : std::nullopt;
}

// A tracker that has followed session "s1" with one-second ticks up to `worked` seconds.
struct Ticking
{
    NoticeTracker tracker;
    Instant lastTick = t0;
    qint64 worked = 0;

    Ticking() { tracker.sync(QStringLiteral("s1")); }

    // Runs one check and records it as the previous one. due() must get the old lastTick before it
    // is overwritten, since the gap between it and now decides how late notices are treated.
    std::optional<QString> check(const QList<Notice> &notices, qint64 workedNow, Instant now)
    {
        const auto shown = keyOf(tracker.due(workedNow, notices, now, lastTick));
        lastTick = now;
        worked = workedNow;
        return shown;
    }

    // Advances worked time and the clock together, one second per check, and collects keys in the
    // order shown. The loop relies on check() to raise worked; if until is not above worked, no
    // check is made and the list is empty.
    QStringList tickTo(const QList<Notice> &notices, qint64 until)
    {
        QStringList shown;
        while (worked < until) {
            if (const auto key = check(notices, worked + 1, lastTick + 1s))
                shown << *key;
        }
        return shown;
    }
};

} // namespace

class TestNoticeTracker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachNoticeOnceWhileTicking()
    {
        Ticking ticking;
        // This uses up the session's fresh first check. The steps below then stop one second short
        // of a due point and on it: nothing at 1499, half at 1500.
        QVERIFY(!ticking.check(halfAndEnd, 0, t0));
        QCOMPARE(ticking.tickTo(halfAndEnd, 1499), QStringList());
        QCOMPARE(ticking.tickTo(halfAndEnd, 1500), QStringList { QStringLiteral("half") });
        QCOMPARE(ticking.tickTo(halfAndEnd, 2999), QStringList());
        QCOMPARE(ticking.tickTo(halfAndEnd, 3000), QStringList { QStringLiteral("end") });
        QCOMPARE(ticking.tickTo(halfAndEnd, 5000), QStringList());
    }

    void firstCheck_data()
    {
        QTest::addColumn<qint64>("worked");
        QTest::addColumn<QList<Notice>>("notices");
        QTest::addColumn<std::optional<QString>>("shown");
        QTest::addColumn<QStringList>("marked");

        QTest::addRow("launch mid-session shows only the latest")
            << qint64(3100) << halfAndEnd << std::optional(QStringLiteral("end"))
            << QStringList { QStringLiteral("half"), QStringLiteral("end") };
        // 700 s is over the 600 s allowed on a fresh check, so nothing is shown, but the key is
        // marked and cannot come up later.
        QTest::addRow("launch 700 s past the due point drops it")
            << qint64(3700) << QList<Notice> { notice(QStringLiteral("end"), 3000) }
            << std::optional<QString>() << QStringList { QStringLiteral("end") };
        QTest::addRow("exactly 600 s late is still shown")
            << qint64(3600) << QList<Notice> { notice(QStringLiteral("end"), 3000) }
            << std::optional(QStringLiteral("end")) << QStringList { QStringLiteral("end") };
        QTest::addRow("nothing due yet")
            << qint64(1400) << halfAndEnd << std::optional<QString>() << QStringList();
        QTest::addRow("equal due points: first in the list")
            << qint64(100)
            << QList<Notice> { notice(QStringLiteral("x"), 100), notice(QStringLiteral("y"), 100) }
            << std::optional(QStringLiteral("x")) << QStringList { QStringLiteral("x"), QStringLiteral("y") };
        QTest::addRow("later notices are not marked")
            << qint64(1600) << halfAndEnd << std::optional(QStringLiteral("half"))
            << QStringList { QStringLiteral("half") };
        QTest::addRow("server order, not due order")
            << qint64(3100)
            << QList<Notice> { notice(QStringLiteral("end"), 3000), notice(QStringLiteral("half"), 1500) }
            << std::optional(QStringLiteral("end"))
            << QStringList { QStringLiteral("half"), QStringLiteral("end") };
    }

    void firstCheck()
    {
        QFETCH(qint64, worked);
        QFETCH(QList<Notice>, notices);
        QFETCH(std::optional<QString>, shown);
        QFETCH(QStringList, marked);

        Ticking ticking;
        // The controller's last tick may be recent; the first check of a session is fresh anyway.
        ticking.lastTick = t0 - 1s;
        QCOMPARE(ticking.check(notices, worked, t0), shown);
        // hasShown() is also true for keys passed over, so marked can hold more keys than the one
        // returned. Keys not yet due must stay unmarked.
        for (const Notice &n : notices)
            QCOMPARE(ticking.tracker.hasShown(n.key), marked.contains(n.key));
        // Whatever was passed over is never shown later.
        QCOMPARE(ticking.tickTo(notices, worked + 5), QStringList());
    }

    void sleepGap_data()
    {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<bool>("shown");

        QTest::addRow("20-minute sleep") << 1'200'000 << false;
        QTest::addRow("just over 90 s") << 90'001 << false;
        QTest::addRow("exactly 90 s") << 90'000 << true;
        QTest::addRow("normal tick") << 1'000 << true;
    }

    // Worked time jumps 1100 s past a notice; only a check after a sleep-sized gap drops it.
    void sleepGap()
    {
        QFETCH(int, gapMs);
        QFETCH(bool, shown);

        const QList<Notice> notices = { notice(QStringLiteral("n"), 1000) };
        Ticking ticking;
        // Spends the fresh first check; otherwise the late check below would drop the notice
        // whatever the gap.
        ticking.check(notices, 0, t0);
        ticking.tickTo(notices, 900);
        // Worked time goes from 900 to 2100, so the notice is 1100 s late, beyond the 600 s limit.
        // That limit counts only on a fresh check: after a gap of 90,000 ms the notice is still
        // shown, after 90,001 ms it is dropped.
        const auto result = ticking.check(notices, 2100, ticking.lastTick + std::chrono::milliseconds(gapMs));
        QCOMPARE(result, shown ? std::optional(QStringLiteral("n")) : std::nullopt);
        QVERIFY(ticking.tracker.hasShown(QStringLiteral("n")));
        QCOMPARE(ticking.tickTo(notices, 2200), QStringList());
    }

    void serverChangesAfterShowing()
    {
        Ticking ticking;
        QCOMPARE(ticking.check(halfAndEnd, 3000, t0), QStringLiteral("end"));

        // A shown key moved later by the server stays shown.
        const QList<Notice> moved
            = { notice(QStringLiteral("end"), 3500), notice(QStringLiteral("half"), 1500) };
        QCOMPARE(ticking.tickTo(moved, 3600), QStringList());

        // New notices at or below the highest delivered point never show; later ones do.
        const QList<Notice> added = { notice(QStringLiteral("early"), 2000),
            notice(QStringLiteral("same"), 3000), notice(QStringLiteral("later"), 3605) };
        // The ticks run from 3601 to 3700, so early and same are already past due at the first
        // one, and only later, due at 3605, comes up.
        QCOMPARE(ticking.tickTo(added, 3700), QStringList { QStringLiteral("later") });
        QVERIFY(ticking.tracker.hasShown(QStringLiteral("early")));
    }

    void syncBySessionId()
    {
        Ticking ticking;
        QCOMPARE(ticking.check(halfAndEnd, 1500, t0), QStringLiteral("half"));

        // Same id with a refreshed list keeps the memory.
        ticking.tracker.sync(QStringLiteral("s1"));
        QVERIFY(ticking.tracker.hasShown(QStringLiteral("half")));
        QCOMPARE(ticking.tickTo(halfAndEnd, 1600), QStringList());

        // A new session starts afresh: nothing shown, and its first check is fresh again.
        ticking.tracker.sync(QStringLiteral("s2"));
        QVERIFY(!ticking.tracker.hasShown(QStringLiteral("half")));
        // Compares whole trackers, which also catches leftover state that hasShown() cannot
        // reveal.
        QCOMPARE(ticking.tracker, [] {
            NoticeTracker expected;
            expected.sync(QStringLiteral("s2"));
            return expected;
        }());
        // half is 700 s late here. The clock gap is just one second, so only the fresh first check
        // of s2 can drop it.
        QCOMPARE(ticking.check(halfAndEnd, 2200, ticking.lastTick + 1s), std::nullopt);
        QVERIFY(ticking.tracker.hasShown(QStringLiteral("half")));

        // No session resets too; a later session with the old id is a new one.
        ticking.tracker.sync(std::nullopt);
        QCOMPARE(ticking.tracker, NoticeTracker());
        ticking.tracker.sync(QStringLiteral("s2"));
        QVERIFY(!ticking.tracker.hasShown(QStringLiteral("half")));
    }
};

QTEST_GUILESS_MAIN(TestNoticeTracker)
#include "tst_NoticeTracker.moc"
