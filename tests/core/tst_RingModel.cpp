/*
 * Checks how a focus status becomes the ring's state, fill and tooltip, the pill's text and tone,
 * and the accessibility text. The fixture builds statuses from planned minutes and worked seconds,
 * and the after column moves the local clock forward by that many seconds. Both tables walk
 * through the same order of precedence: signed out first, then no status or recording off, idle,
 * break, and last working or overtime.
 */
#include "HUDStatusFixture.h"
#include "hud/RingModel.h"
#include "hud/RingPillModel.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tavolet;
using namespace HUDStatusFixture;

using OptionalPill = std::optional<RingPill>;
// Test columns store their values by Qt meta-type, so the state and the optional pill are declared
// to it.
Q_DECLARE_METATYPE(tavolet::RingDisplay::State)
Q_DECLARE_METATYPE(OptionalPill)

class tst_RingModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void display_data();
    void display();
    void pill_data();
    void pill();
    void accessibilityValue();
};

namespace {

// The ring model receives this text and hands it back as the tooltip in every state but signed
// out.
const QString title = u"● 제목"_s;

} // namespace

void tst_RingModel::display_data()
{
    QTest::addColumn<OptionalStatus>("status");
    QTest::addColumn<double>("after");
    QTest::addColumn<bool>("signedOut");
    QTest::addColumn<RingDisplay::State>("state");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QString>("toolTip");

    using S = RingDisplay::State;
    const OptionalStatus working = status(true, session(60, 900));
    // Being signed out wins over a running session, fills the ring and replaces the tooltip.
    QTest::addRow("signed out with a session")
        << working << 0.0 << true << S::signedOut << 1.0 << u"로그인 만료"_s;
    QTest::addRow("no status") << OptionalStatus() << 0.0 << false << S::disabled << 1.0 << title;
    QTest::addRow("recording off with a session")
        << OptionalStatus(status(false, session(60, 900))) << 0.0 << false << S::disabled << 1.0 << title;
    QTest::addRow("idle") << OptionalStatus(status(true)) << 0.0 << false << S::idle << 1.0 << title;
    QTest::addRow("fresh session") << OptionalStatus(status(true, session(60, 0))) << 0.0 << false
                                   << S::working << 1.0 << title;
    QTest::addRow("45 of 60 minutes left") << working << 0.0 << false << S::working << 0.75 << title;
    // 900 + 360 = 1260 of 3600 seconds are worked, which leaves 2340 / 3600 = 0.65.
    QTest::addRow("worked time advances locally") << working << 360.0 << false << S::working << 0.65 << title;
    // Exactly at the plan the session still counts as working, with an empty ring. One second
    // later it turns to overtime and the ring is full again.
    QTest::addRow("0 s left") << OptionalStatus(status(true, session(30, 1800))) << 0.0 << false << S::working
                              << 0.0 << title;
    QTest::addRow("1 s over") << OptionalStatus(status(true, session(30, 1800))) << 1.0 << false
                              << S::overtime << 1.0 << title;
    QTest::addRow("125 s over") << OptionalStatus(status(true, session(30, 1800))) << 125.0 << false
                                << S::overtime << 1.0 << title;
    // A plan of 0 minutes has no share to divide by, so the fraction is a fixed 0.
    QTest::addRow("0-minute plan at worked 0")
        << OptionalStatus(status(true, session(0, 0))) << 0.0 << false << S::working << 0.0 << title;
    QTest::addRow("0-minute plan one second in")
        << OptionalStatus(status(true, session(0, 0))) << 1.0 << false << S::overtime << 1.0 << title;
    // The 600 seconds that pass during the break do not count as work, so the share stays at 2700
    // / 3600 = 0.75.
    QTest::addRow("break keeps the session's share")
        << OptionalStatus(status(true, onBreak(session(60, 900), u"walk"_s))) << 600.0 << false << S::onBreak
        << 0.75 << title;
    // 2000 seconds exceed the plan of 1800, yet the break state wins over overtime; the ring is
    // drawn full.
    QTest::addRow("break past the plan")
        << OptionalStatus(status(true, onBreak(session(30, 2000), u"walk"_s))) << 0.0 << false << S::onBreak
        << 1.0 << title;
    // Nothing is left of this plan either, but on a break the ring is full, not empty as in the
    // working state.
    QTest::addRow("break with a 0-minute plan")
        << OptionalStatus(status(true, onBreak(session(0, 0), u"walk"_s))) << 0.0 << false << S::onBreak
        << 1.0 << title;
}

void tst_RingModel::display()
{
    QFETCH(OptionalStatus, status);
    QFETCH(double, after);
    QFETCH(bool, signedOut);

    const RingDisplay d = RingModel::display(status, title, at(after), signedOut);

    QTEST(d.state, "state");
    // Doubles are compared with a relative tolerance, so 0.65 need not match bit for bit, while an
    // expected 0 must be exact.
    QTEST(d.fraction, "fraction");
    QTEST(d.toolTip, "toolTip");
}

void tst_RingModel::pill_data()
{
    QTest::addColumn<OptionalStatus>("status");
    QTest::addColumn<double>("after");
    QTest::addColumn<bool>("signedOut");
    QTest::addColumn<bool>("approving");
    QTest::addColumn<OptionalPill>("pill");

    using T = RingPill::Tone;
    const OptionalStatus working = status(true, session(60, 900));
    QTest::addRow("expired") << working << 0.0 << true << false
                             << OptionalPill({ u"로그인 만료"_s, T::signedOut });
    // Both flags are set here: a pending approval replaces the expired text but keeps the
    // signed-out tone.
    QTest::addRow("approving") << OptionalStatus() << 0.0 << true << true
                               << OptionalPill({ u"로그인 승인 대기"_s, T::signedOut });
    QTest::addRow("no status") << OptionalStatus() << 0.0 << false << false << OptionalPill();
    QTest::addRow("recording off with a session")
        << OptionalStatus(status(false, session(60, 900))) << 0.0 << false << false << OptionalPill();
    QTest::addRow("idle") << OptionalStatus(status(true)) << 0.0 << false << false << OptionalPill();
    QTest::addRow("break just started") << OptionalStatus(status(true, onBreak(session(60, 900), u"walk"_s)))
                                        << 0.0 << false << false << OptionalPill({ u"☕ 0:00"_s, T::onBreak });
    // 180 + 7.5 seconds are cut to 187, shown as 3:07.
    QTest::addRow("break clock advances locally")
        << OptionalStatus(status(true, onBreak(session(60, 900), u"walk"_s, {}, 180))) << 7.5 << false
        << false << OptionalPill({ u"☕ 3:07"_s, T::onBreak });
    QTest::addRow("45 minutes left") << working << 0.0 << false << false
                                     << OptionalPill({ u"45분 · 75%"_s, T::working });
    // 1800 - 1741 = 59 seconds are less than a minute, so 0 minutes are shown; 59 / 1800 is 3.28%,
    // shown as 3%.
    QTest::addRow("59 s left truncates to 0 minutes")
        << OptionalStatus(status(true, session(30, 1741))) << 0.0 << false << false
        << OptionalPill({ u"0분 · 3%"_s, T::working });
    QTest::addRow("0 s left") << OptionalStatus(status(true, session(30, 1800))) << 0.0 << false << false
                              << OptionalPill({ u"0분 · 0%"_s, T::working });
    QTest::addRow("1 s over") << OptionalStatus(status(true, session(30, 1800))) << 1.0 << false << false
                              << OptionalPill({ u"+0분 초과"_s, T::overtime });
    // 125 seconds over are two full minutes; the remaining 5 seconds are dropped.
    QTest::addRow("125 s over") << OptionalStatus(status(true, session(30, 1800))) << 125.0 << false << false
                                << OptionalPill({ u"+2분 초과"_s, T::overtime });
    // This plan times 60 is 52 below the smallest qint64, so it is held at that minimum. Negating
    // it would overflow, so it becomes the maximum, 9223372036854775807, and dividing by 60 gives
    // the minutes shown.
    QTest::addRow("absurd plan saturates instead of negating the minimum")
        << OptionalStatus(status(true, session(-153722867280912931, 0))) << 0.0 << false << false
        << OptionalPill({ u"+153722867280912930분 초과"_s, T::overtime });
}

void tst_RingModel::pill()
{
    QFETCH(OptionalStatus, status);
    QFETCH(double, after);
    QFETCH(bool, signedOut);
    QFETCH(bool, approving);

    QTEST(RingPillModel::pill(status, at(after), signedOut, approving), "pill");
}

void tst_RingModel::accessibilityValue()
{
    // Without a pill the title stands alone, with no trailing comma.
    QCOMPARE(RingPillModel::accessibilityValue(title, std::nullopt), title);
    QCOMPARE(RingPillModel::accessibilityValue(title, RingPill { u"45분 · 75%"_s, RingPill::Tone::working }),
        u"● 제목, 45분 · 75%"_s);
}

QTEST_GUILESS_MAIN(tst_RingModel)
#include "tst_RingModel.moc"
