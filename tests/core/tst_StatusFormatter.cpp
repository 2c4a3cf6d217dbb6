/*
 * Checks the numbers and texts derived from a focus status and the local time: worked, remaining
 * and break seconds, the title line, break labels and duration formats. A status carries the
 * server's counters and clock plus the local time at which it arrived, and the formatter adds the
 * local time that has passed since then. The helpers keep the two clocks three hours apart, so a
 * calculation that mixes them gives a visibly wrong result. The last part of the clock tests
 * pushes counters and dates to the ends of their ranges.
 */
#include "focus/StatusFormatter.h"

#include <QTest>
#include <limits>

using namespace tavolet;
using namespace std::chrono_literals;
using Remaining = StatusFormatter::Remaining;

Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<Remaining>)

namespace {

// The local clock reading when the status arrived; `now` is given relative to it.
const Instant received = std::chrono::sys_days { std::chrono::year { 2025 } / 3 / 4 } + 9h;

// Describes a break relative to the server clock; status() turns it into an absolute start time.
struct BreakSpec
{
    QString reason;
    // Server clock minus the break's start, in milliseconds (negative: server clock skew).
    qint64 startedAgoMs = 0;
};

// Takes the plan in minutes but the work in seconds, as the session stores them. Without a third
// argument the session has no break.
FocusStatus status(qint64 plannedMinutes, qint64 worked, std::optional<BreakSpec> activeBreak = {})
{
    FocusStatus s;
    s.enabled = true;
    // The server's clock is deliberately far from the local one: only differences may matter.
    s.serverNow = received - 3h;
    s.receivedAt = received;
    FocusStatus::Session session;
    session.id = QStringLiteral("s1");
    // Fixed at one hour back, whatever the worked seconds say: a session with 900 worked seconds
    // would show 3600 if the formatter counted from here.
    session.startedAt = s.serverNow - 1h;
    session.plannedMinutes = plannedMinutes;
    session.workedSeconds = worked;
    if (activeBreak) {
        // The start is on the server's clock, so a negative startedAgoMs places it after
        // serverNow, as if the break began in the future.
        session.activeBreak = FocusStatus::ActiveBreak { QStringLiteral("b1"), activeBreak->reason, QString(),
            s.serverNow - std::chrono::milliseconds(activeBreak->startedAgoMs) };
    }
    // This stores a copy, so the break has to be set on the session before this step.
    s.session = session;
    return s;
}

// Gives the local now. Negative values stand for a local clock that was set back after the status
// arrived.
Instant after(qint64 ms)
{
    return received + std::chrono::milliseconds(ms);
}

} // namespace

class TestStatusFormatter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With no session, all three counters are absent rather than zero, and time passing changes
    // nothing.
    void withoutSession()
    {
        FocusStatus idle;
        idle.receivedAt = received;
        QCOMPARE(StatusFormatter::title(idle, after(5000)), QStringLiteral("○"));
        QCOMPARE(StatusFormatter::workedSeconds(idle, after(5000)), std::nullopt);
        QCOMPARE(StatusFormatter::remaining(idle, after(5000)), std::nullopt);
        QCOMPARE(StatusFormatter::breakElapsedSeconds(idle, after(5000)), std::nullopt);
    }

    void fixedTitles()
    {
        QCOMPARE(StatusFormatter::idleTitle, QString(QChar(0x25CB)));
        // U+FE0E asks for the text form of the warning sign instead of the emoji, so it is part of
        // the expected title.
        QCOMPARE(StatusFormatter::cliMissingTitle, QString(QChar(0x26A0)) + QChar(0xFE0E));
        QCOMPARE(StatusFormatter::loginExpiredTitle, QStringLiteral("로그인 만료"));
    }

    void workedSeconds_data()
    {
        QTest::addColumn<qint64>("nowMs");
        QTest::addColumn<bool>("onBreak");
        QTest::addColumn<qint64>("expected");

        QTest::addRow("at reception") << qint64(0) << false << qint64(900);
        QTest::addRow("just under a second") << qint64(999) << false << qint64(900);
        // 65.999 seconds count as 65, so 900 + 65 = 965.
        QTest::addRow("whole seconds are floored") << qint64(65'999) << false << qint64(965);
        QTest::addRow("clock moved back") << qint64(-10'000) << false << qint64(900);
        // Flooring -0.5 would give -1 and a result of 899; a backward step must count as no time
        // at all.
        QTest::addRow("clock moved back by half a second") << qint64(-500) << false << qint64(900);
        // Ten minutes pass, but worked time stands still while a break is open.
        QTest::addRow("frozen during a break") << qint64(600'000) << true << qint64(900);
    }

    void workedSeconds()
    {
        QFETCH(qint64, nowMs);
        QFETCH(bool, onBreak);
        QFETCH(qint64, expected);
        const auto breakSpec
            = onBreak ? std::optional(BreakSpec { QStringLiteral("walk"), 0 }) : std::nullopt;
        // The result is optional, and an absent one never equals a number, so this also checks
        // that a value is there.
        QCOMPARE(StatusFormatter::workedSeconds(status(60, 900, breakSpec), after(nowMs)), expected);
    }

    void remaining_data()
    {
        QTest::addColumn<qint64>("plannedMinutes");
        QTest::addColumn<qint64>("worked");
        QTest::addColumn<qint64>("nowMs");
        QTest::addColumn<Remaining>("expected");

        // 60 minutes are 3600 seconds; less 900 that leaves 2700, or 75%.
        QTest::addRow("quarter worked") << qint64(60) << qint64(900) << qint64(0) << Remaining { 2700, 75 };
        // 1800.5 seconds of local time add 1800 to the 900 worked, leaving 900 of 3600, or 25%.
        QTest::addRow("advanced locally")
            << qint64(60) << qint64(900) << qint64(1'800'500) << Remaining { 900, 25 };
        // 18 / 3600 is exactly 0.5%. Rounding halves to the even neighbour would give 0 here, so
        // this row rules it out.
        QTest::addRow("half a percent rounds up")
            << qint64(60) << qint64(3582) << qint64(0) << Remaining { 18, 1 };
        QTest::addRow("one and a half percent rounds up")
            << qint64(60) << qint64(3546) << qint64(0) << Remaining { 54, 2 };
        // -18 / 3600 is -0.5%, which goes to -1, mirroring the positive case.
        QTest::addRow("negative half rounds away from zero")
            << qint64(60) << qint64(3618) << qint64(0) << Remaining { -18, -1 };
        QTest::addRow("over time is not clamped")
            << qint64(30) << qint64(2700) << qint64(0) << Remaining { -900, -50 };
        QTest::addRow("exactly at the plan") << qint64(30) << qint64(1800) << qint64(0) << Remaining { 0, 0 };
        // A plan of zero or less has no meaningful percentage, so it is reported as 0 while the
        // seconds still count down below zero.
        QTest::addRow("zero plan") << qint64(0) << qint64(5) << qint64(0) << Remaining { -5, 0 };
        QTest::addRow("negative plan") << qint64(-30) << qint64(0) << qint64(0) << Remaining { -1800, 0 };
    }

    void remaining()
    {
        QFETCH(qint64, plannedMinutes);
        QFETCH(qint64, worked);
        QFETCH(qint64, nowMs);
        QFETCH(Remaining, expected);
        QCOMPARE(StatusFormatter::remaining(status(plannedMinutes, worked), after(nowMs)), expected);
    }

    void remainingFrozenDuringBreak()
    {
        const FocusStatus s = status(60, 900, BreakSpec { QStringLiteral("meeting"), 0 });
        // The second reading is taken an hour later, and the open break keeps both the seconds and
        // the percentage where they were.
        QCOMPARE(StatusFormatter::remaining(s, after(0)), StatusFormatter::remaining(s, after(3'600'000)));
    }

    void breakElapsedSeconds_data()
    {
        QTest::addColumn<qint64>("startedAgoMs");
        QTest::addColumn<qint64>("nowMs");
        QTest::addColumn<qint64>("expected");

        QTest::addRow("server side only") << qint64(187'000) << qint64(0) << qint64(187);
        // Server and local parts are floored separately: 187 + 2 = 189. Adding first would give
        // 190.3 and so 190.
        QTest::addRow("server plus local") << qint64(187'400) << qint64(2'900) << qint64(189);
        QTest::addRow("local clock moved back") << qint64(30'000) << qint64(-5'000) << qint64(30);
        // -10 + 4 = -6 would be a negative duration, so it is held at zero.
        QTest::addRow("skew keeps it at zero") << qint64(-10'000) << qint64(4'000) << qint64(0);
        // The skew is not clamped before the local time is added: -10 + 12 = 2, not 12.
        QTest::addRow("skew overcome by local advance") << qint64(-10'000) << qint64(12'000) << qint64(2);
        // -0.5 seconds floors to -1, and -1 + 1 = 0. Truncating toward zero would give 1.
        QTest::addRow("skew of half a second floors to minus one")
            << qint64(-500) << qint64(1'000) << qint64(0);
        QTest::addRow("skew of half a second, then two seconds")
            << qint64(-500) << qint64(2'000) << qint64(1);
    }

    void breakElapsedSeconds()
    {
        QFETCH(qint64, startedAgoMs);
        QFETCH(qint64, nowMs);
        QFETCH(qint64, expected);
        const FocusStatus s = status(60, 900, BreakSpec { QStringLiteral("walk"), startedAgoMs });
        QCOMPARE(StatusFormatter::breakElapsedSeconds(s, after(nowMs)), expected);
        // The same moment without a break gives no value, not zero.
        QCOMPARE(StatusFormatter::breakElapsedSeconds(status(60, 900), after(nowMs)), std::nullopt);
    }

    void title_data()
    {
        QTest::addColumn<FocusStatus>("status");
        QTest::addColumn<qint64>("nowMs");
        QTest::addColumn<QString>("expected");

        QTest::addRow("working") << status(60, 900) << qint64(0) << QStringLiteral("● 0:45 · 75%");
        // 7200 - 3000 = 4200 seconds are 1:10, and 58.33% is shown as 58%.
        QTest::addRow("hours and rounded percent")
            << status(120, 3000) << qint64(0) << QStringLiteral("● 1:10 · 58%");
        // The local second brings the work to 1800, exactly the plan, which still shows as time
        // left rather than time over.
        QTest::addRow("exactly 0 s remaining")
            << status(30, 1799) << qint64(1'000) << QStringLiteral("● 0:00 · 0%");
        // One second over already switches to the over-time form, though the minutes still read
        // 0:00.
        QTest::addRow("1 s over") << status(30, 1799) << qint64(2'000) << QStringLiteral("● +0:00 초과");
        // 12 minutes and 59 seconds over show as 0:12, since seconds are dropped, not rounded.
        QTest::addRow("over by minutes")
            << status(30, 1800 + 12 * 60 + 59) << qint64(0) << QStringLiteral("● +0:12 초과");
        QTest::addRow("over by hours")
            << status(30, 1800 + 3720) << qint64(0) << QStringLiteral("● +1:02 초과");
        QTest::addRow("plan of 0 minutes, no work")
            << status(0, 0) << qint64(0) << QStringLiteral("● 0:00 · 0%");
        QTest::addRow("plan of 0 minutes, first second")
            << status(0, 0) << qint64(1'000) << QStringLiteral("● +0:00 초과");
        QTest::addRow("break") << status(60, 900, BreakSpec { QStringLiteral("restroom"), 187'000 })
                               << qint64(0) << QStringLiteral("☕ 화장실 3:07");
        // 3725 seconds stay 62:05, because the break clock counts minutes and seconds without
        // hours.
        QTest::addRow("long break keeps minutes")
            << status(60, 900, BreakSpec { QStringLiteral("other"), 3'725'000 }) << qint64(0)
            << QStringLiteral("☕ 기타 62:05");
        QTest::addRow("unknown reason") << status(60, 900, BreakSpec { QStringLiteral("nap"), 5'000 })
                                        << qint64(0) << QStringLiteral("☕ 휴식 0:05");
        // 65 seconds on the server plus 1 local second make 66, shown as 1:06.
        QTest::addRow("empty reason") << status(60, 900, BreakSpec { QString(), 65'000 }) << qint64(1'000)
                                      << QStringLiteral("☕ 휴식 1:06");
        QTest::addRow("break with server skew")
            << status(60, 900, BreakSpec { QStringLiteral("meeting"), -10'000 }) << qint64(4'000)
            << QStringLiteral("☕ 회의 0:00");
        // The session is 2200 seconds over its plan, yet an open break takes over the title.
        QTest::addRow("break while over time") << status(30, 4000, BreakSpec { QStringLiteral("walk"), 0 })
                                               << qint64(0) << QStringLiteral("☕ 산책 0:00");
    }

    void title()
    {
        QFETCH(FocusStatus, status);
        QFETCH(qint64, nowMs);
        QFETCH(QString, expected);
        QCOMPARE(StatusFormatter::title(status, after(nowMs)), expected);
    }

    // Absurd counters from the service must saturate, not overflow (UBSan watches this).
    void absurdCountersSaturate()
    {
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        constexpr qint64 min = std::numeric_limits<qint64>::min();
        // Five more seconds do not fit on top of the largest value, so it stays there.
        QCOMPARE(StatusFormatter::workedSeconds(status(60, max), after(5'000)), max);
        // The plan in seconds is held at the maximum, and with nothing worked all of it, 100%,
        // remains.
        QCOMPARE(StatusFormatter::remaining(status(max, 0), after(0)), (Remaining { max, 100 }));
        QCOMPARE(StatusFormatter::remaining(status(min, 60), after(0))->percent, 0);
        QCOMPARE(StatusFormatter::remaining(status(1, max), after(0))->seconds, 60 - max);
        // -60 minus the maximum is held at the minimum, whose negation is held at the maximum:
        // 9223372036854775807 seconds, or 2562047788015215 hours and 30 minutes.
        QCOMPARE(
            StatusFormatter::title(status(-1, max), after(0)), QStringLiteral("● +2562047788015215:30 초과"));
        const auto tiny = StatusFormatter::remaining(status(1, max), after(0));
        // The true percentage is near -1.5e19, beyond what a qint64 holds, so only its sign is
        // checked.
        QVERIFY(tiny->percent < 0);
        // The minimum has no positive counterpart in a qint64; the closest value is the maximum.
        QCOMPARE(StatusFormatter::saturatingNegate(min), max);
        QCOMPARE(StatusFormatter::saturatingNegate(-5), 5);
    }

    // The instants at the ends of what the decoder accepts lie further apart than a nanosecond
    // count can hold; their distance in whole seconds still fits and must come out exact.
    void breakSpanningCenturies()
    {
        using namespace std::chrono;
        FocusStatus s = status(60, 900, BreakSpec { QStringLiteral("walk"), 0 });
        s.serverNow = sys_days { year { 2262 } / 4 / 1 };
        // The extra 250 ms make the distance 18444931199.75 seconds, so the expected value also
        // shows that the fraction is floored.
        s.session->activeBreak->startedAt = sys_days { year { 1677 } / 10 / 1 } + 250ms;
        s.receivedAt = sys_days { year { 1677 } / 10 / 1 };
        // Now equals the reception time, so the local part is zero and the whole result comes from
        // the two server instants.
        QCOMPARE(StatusFormatter::breakElapsedSeconds(s, s.receivedAt), qint64(18'444'931'199));
        QCOMPARE(StatusFormatter::title(s, s.receivedAt), QStringLiteral("☕ 산책 307415519:59"));
        // The local clock far ahead of the reception time: worked seconds advance by the exact gap.
        s.session->activeBreak.reset();
        // The break had to be reset first, since an open break would freeze the worked seconds at
        // 900. The gap is 213483 whole days of 86400 seconds.
        QCOMPARE(StatusFormatter::workedSeconds(s, s.serverNow), qint64(900 + 18'444'931'200));
    }

    void breakLabel_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("label");

        QTest::addRow("restroom") << QStringLiteral("restroom") << QStringLiteral("화장실");
        QTest::addRow("meeting") << QStringLiteral("meeting") << QStringLiteral("회의");
        QTest::addRow("walk") << QStringLiteral("walk") << QStringLiteral("산책");
        QTest::addRow("other") << QStringLiteral("other") << QStringLiteral("기타");
        QTest::addRow("empty") << QString() << QStringLiteral("휴식");
        // The match is exact and case-sensitive; anything that is not a known reason gets the
        // general label for a break.
        QTest::addRow("different case") << QStringLiteral("Restroom") << QStringLiteral("휴식");
        QTest::addRow("label instead of wire value") << QStringLiteral("화장실") << QStringLiteral("휴식");
    }

    void breakLabel()
    {
        QFETCH(QString, reason);
        QFETCH(QString, label);
        QCOMPARE(StatusFormatter::breakLabel(reason), label);
    }

    void durations_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("hoursMinutes");
        QTest::addColumn<QString>("minutesSeconds");

        QTest::addRow("zero") << qint64(0) << QStringLiteral("0:00") << QStringLiteral("0:00");
        QTest::addRow("nine seconds") << qint64(9) << QStringLiteral("0:00") << QStringLiteral("0:09");
        QTest::addRow("ten seconds") << qint64(10) << QStringLiteral("0:00") << QStringLiteral("0:10");
        QTest::addRow("59 s are dropped") << qint64(59) << QStringLiteral("0:00") << QStringLiteral("0:59");
        QTest::addRow("nine minutes") << qint64(599) << QStringLiteral("0:09") << QStringLiteral("9:59");
        QTest::addRow("ten minutes") << qint64(600) << QStringLiteral("0:10") << QStringLiteral("10:00");
        QTest::addRow("just under an hour")
            << qint64(3599) << QStringLiteral("0:59") << QStringLiteral("59:59");
        // 3725 seconds are 1 hour, 2 minutes and 5 seconds: the first format drops the 5, the
        // second turns the hour into 60 more minutes.
        QTest::addRow("minutes not folded")
            << qint64(3725) << QStringLiteral("1:02") << QStringLiteral("62:05");
        // Neither format limits its leading number, so hours go past 24 and minutes past 60.
        QTest::addRow("100 hours") << qint64(360'000) << QStringLiteral("100:00")
                                   << QStringLiteral("6000:00");
    }

    void durations()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, hoursMinutes);
        QFETCH(QString, minutesSeconds);
        QCOMPARE(StatusFormatter::hoursMinutes(seconds), hoursMinutes);
        QCOMPARE(StatusFormatter::minutesSeconds(seconds), minutesSeconds);
    }
};

QTEST_GUILESS_MAIN(TestStatusFormatter)
#include "tst_StatusFormatter.moc"
