/*
 * Checks what a HUD shows for a given status, error line, login phase and time: one table pins the
 * state, text lines and shown error, the other pins the buttons with their actions. Each row
 * passes through HUDModel::content, and the result is compared with the row's last columns. The
 * "after" column is seconds elapsed since the status was taken, so the model has to advance worked
 * time and break time itself. Rows share no mutable state, but their values must be streamed in
 * the order in which the columns were added.
 */
#include "HUDButtonText.h"
#include "HUDStatusFixture.h"
#include "hud/HUDModel.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tavolet;
using namespace HUDStatusFixture;

// QTest matches a column by name and by meta-type, so addColumn, the streamed value and the QFETCH
// variable must use exactly the same type.
Q_DECLARE_METATYPE(tavolet::AuthState::Phase)
Q_DECLARE_METATYPE(tavolet::HUDContent::State)

class tst_HUDModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls content() once per row of content_data(). It pairs them by the _data suffix, so
    // rename both together.
    void content_data();
    void content();
    void buttons_data();
    void buttons();
};

namespace {

const auto signedIn = AuthState::Phase::signedIn;
const auto expired = AuthState::Phase::expired;
const auto approving = AuthState::Phase::approving;

// Displayed as the first item plus a count of the others: three items become "고객 전화 외 2건".
const QStringList threeItems { u"고객 전화"_s, u"보고서"_s, u"메일"_s };

} // namespace

void tst_HUDModel::content_data()
{
    QTest::addColumn<OptionalStatus>("status");
    QTest::addColumn<OptionalText>("errorLine");
    QTest::addColumn<AuthState::Phase>("login");
    QTest::addColumn<double>("after");
    QTest::addColumn<HUDContent::State>("state");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<OptionalText>("shownError");

    using S = HUDContent::State;
    // Typed constants, because a row value has to arrive as OptionalText; a bare string would have
    // the wrong type for its column.
    const OptionalText none;
    const OptionalText err = u"요청을 처리하지 못했어요."_s;
    // 60 planned minutes less 900 worked seconds leaves 2700 of 3600 seconds, hence "0:45" and 75%
    // in the rows that use it.
    const FocusStatus working = status(true, session(60, 900, threeItems));

    // A login problem decides the state even while a session runs, but the session's own lines are
    // kept below the login line.
    QTest::addRow("expired, session running: the working lines follow")
        << OptionalStatus(working) << err << expired << 0.0 << S::signedOut
        << QStringList { u"○ 로그인 만료"_s, u"● 고객 전화 외 2건"_s, u"0:45 남음 · 75%"_s } << err;
    QTest::addRow("approving, session running: browser hint second")
        << OptionalStatus(working) << none << approving << 0.0 << S::signedOut
        << QStringList { u"○ 로그인 만료"_s, u"브라우저에서 Kelvora 로그인을 승인해 주세요"_s,
               u"● 고객 전화 외 2건"_s, u"0:45 남음 · 75%"_s }
        << none;
    QTest::addRow("expired, no status") << OptionalStatus() << err << expired << 0.0 << S::signedOut
                                        << QStringList { u"○ 로그인 만료"_s } << err;
    QTest::addRow("expired, idle status: inner error line not carried")
        << OptionalStatus(status(true)) << none << expired << 0.0 << S::signedOut
        << QStringList { u"○ 로그인 만료"_s, u"○ 집중 없음"_s } << none;
    QTest::addRow("no status, no error") << OptionalStatus() << none << signedIn << 0.0 << S::unavailable
                                         << QStringList { u"○ 집중 상태 확인 중…"_s } << none;
    // Without a status there is nothing else to show, so the error takes the place of the checking
    // line. The shown error is then empty, which keeps the same text from appearing twice.
    QTest::addRow("no status, error becomes the line")
        << OptionalStatus() << err << signedIn << 0.0 << S::unavailable
        << QStringList { u"\u26A0\uFE0E 요청을 처리하지 못했어요."_s } << none;
    QTest::addRow("idle") << OptionalStatus(status(true)) << err << signedIn << 0.0 << S::idle
                          << QStringList { u"○ 집중 없음"_s } << err;
    QTest::addRow("recording off") << OptionalStatus(status(false)) << none << signedIn << 0.0 << S::disabled
                                   << QStringList { u"○ 집중 기록 꺼짐"_s } << none;
    QTest::addRow("working, three items")
        << OptionalStatus(working) << err << signedIn << 0.0 << S::working
        << QStringList { u"● 고객 전화 외 2건"_s, u"0:45 남음 · 75%"_s } << err;
    // 900 + 60.9 seconds counts as 960 whole seconds worked. That leaves 2640 of 3600, which is 44
    // minutes and 73.3%, shown as 73%.
    QTest::addRow("working, one item, worked time advanced locally")
        << OptionalStatus(status(true, session(60, 900, { u"보고서"_s }))) << none << signedIn << 60.9
        << S::working << QStringList { u"● 보고서"_s, u"0:44 남음 · 73%"_s } << none;
    // Zero seconds left still reads as remaining time; the "+" form starts only beyond the plan.
    QTest::addRow("working, no items, exactly on time")
        << OptionalStatus(status(true, session(30, 1800))) << none << signedIn << 0.0 << S::working
        << QStringList { u"● 집중 중"_s, u"0:00 남음 · 0%"_s } << none;
    QTest::addRow("over time") << OptionalStatus(status(true, session(30, 1800))) << none << signedIn << 420.0
                               << S::working << QStringList { u"● 집중 중"_s, u"+0:07 초과"_s } << none;
    // 3900 seconds over is 65 minutes, shown as hours and minutes: "+1:05".
    QTest::addRow("over time by more than an hour")
        << OptionalStatus(status(true, session(30, 1800 + 3900))) << none << signedIn << 0.0 << S::working
        << QStringList { u"● 집중 중"_s, u"+1:05 초과"_s } << none;
    // This plan times 60 is -9223372036854775860, 52 below the smallest 64-bit integer, so it has
    // to stop at that minimum. Negating the minimum would overflow too, so the overtime stops at
    // 9223372036854775807 seconds, which is 2562047788015215 hours and 30 minutes.
    QTest::addRow("absurd plan saturates instead of negating the minimum")
        << OptionalStatus(status(true, session(-153722867280912931, 0))) << none << signedIn << 0.0
        << S::working << QStringList { u"● 집중 중"_s, u"+2562047788015215:30 초과"_s } << none;
    // Break time is minutes and seconds, unlike the hours and minutes of work: 125 seconds is
    // "2:05". The memo gets a line of its own for 'other'.
    QTest::addRow("break 'other' with memo")
        << OptionalStatus(status(true, onBreak(session(60, 900), u"other"_s, u"치과 예약"_s, 125))) << err
        << signedIn << 0.0 << S::onBreak << QStringList { u"☕ 기타 2:05"_s, u"치과 예약"_s } << err;
    QTest::addRow("break 'other' without memo")
        << OptionalStatus(status(true, onBreak(session(60, 900), u"other"_s, QString(), 0))) << none
        << signedIn << 0.0 << S::onBreak << QStringList { u"☕ 기타 0:00"_s } << none;
    // The break clock advances locally as well: 42 + 2 seconds gives "0:44".
    QTest::addRow("break 'meeting' hides its memo")
        << OptionalStatus(status(true, onBreak(session(60, 900), u"meeting"_s, u"주간 회의"_s, 42))) << none
        << signedIn << 2.0 << S::onBreak << QStringList { u"☕ 회의 0:44"_s } << none;
    // 4000 seconds worked exceeds the 1800 planned, yet the break takes precedence over the
    // overtime display.
    QTest::addRow("break long past the plan stays a break")
        << OptionalStatus(status(true, onBreak(session(30, 4000), u"walk"_s, QString(), 61))) << none
        << signedIn << 0.0 << S::onBreak << QStringList { u"☕ 산책 1:01"_s } << none;
}

void tst_HUDModel::content()
{
    QFETCH(OptionalStatus, status);
    QFETCH(OptionalText, errorLine);
    QFETCH(AuthState::Phase, login);
    QFETCH(double, after);

    const HUDContent c = HUDModel::content(status, errorLine, at(after), login);

    QTEST(c.state, "state");
    QTEST(c.lines, "lines");
    QTEST(c.errorLine, "shownError");
    // No row asks for an armed button, so freshly built content must not contain one, whatever the
    // state.
    for (const HUDButton &b : c.buttons)
        QVERIFY2(!b.isArmed, qPrintable(b.title));
}

void tst_HUDModel::buttons_data()
{
    QTest::addColumn<OptionalStatus>("status");
    QTest::addColumn<AuthState::Phase>("login");
    QTest::addColumn<double>("after");
    QTest::addColumn<QStringList>("buttons");

    // Each button is flattened to "title → action" plus its flags, so one string comparison covers
    // title, action, argument and style.
    const QStringList breakButtons { u"화장실 → breakStart restroom"_s, u"회의 → breakStart meeting"_s,
        u"산책 → breakStart walk"_s, u"기타 → askBreakMemo"_s, u"완료 → finish done confirm prominent"_s };
    // Appends the "⋯" button, which has no action of its own ("-") and holds the given menu
    // entries in braces. Only that menu differs between the working rows.
    auto working
        = [&](const QString &more) { return breakButtons + QStringList { u"⋯ → - {"_s + more + u"}"_s }; };

    QTest::addRow("plan 60, on time")
        << OptionalStatus(status(true, session(60, 900))) << AuthState::Phase::signedIn << 0.0
        << working(
               u"업무 변경 → finish continue; 30분 연장 → extend 30; 30분 감소 → shorten 30; 중단 → finish stop"_s);
    // Taking 30 minutes from a 30-minute plan would leave nothing, so the entry stays in the menu
    // but is switched off.
    QTest::addRow("plan 30 cannot be shortened")
        << OptionalStatus(status(true, session(30, 60))) << AuthState::Phase::signedIn << 0.0
        << working(
               u"업무 변경 → finish continue; 30분 연장 → extend 30; 30분 감소 → shorten 30 off; 중단 → finish stop"_s);
    // 90 minutes is 5400 seconds, so one more second is already overtime and puts "startNew" at
    // the head of the menu. The next row stops at exactly 5400 and must not have it.
    QTest::addRow("one second over time offers a new session first")
        << OptionalStatus(status(true, session(90, 5400))) << AuthState::Phase::signedIn << 1.0
        << working(u"새 집중 시작… → startNew; 업무 변경 → finish continue; 30분 연장 → extend 30; "
                   u"30분 감소 → shorten 30; 중단 → finish stop"_s);
    QTest::addRow("exactly on time is not over time")
        << OptionalStatus(status(true, session(90, 5400))) << AuthState::Phase::signedIn << 0.0
        << working(
               u"업무 변경 → finish continue; 30분 연장 → extend 30; 30분 감소 → shorten 30; 중단 → finish stop"_s);
    QTest::addRow("idle") << OptionalStatus(status(true)) << AuthState::Phase::signedIn << 0.0
                          << QStringList { u"시작 → startNew"_s };
    QTest::addRow("recording off") << OptionalStatus(status(false)) << AuthState::Phase::signedIn << 0.0
                                   << QStringList { u"켜기 → setEnabled true"_s };
    QTest::addRow("on break") << OptionalStatus(status(true, onBreak(session(60, 900), u"walk"_s)))
                              << AuthState::Phase::signedIn << 0.0
                              << QStringList { u"업무로 복귀 → breakEnd"_s };
    QTest::addRow("no status") << OptionalStatus() << AuthState::Phase::signedIn << 0.0 << QStringList {};
    // The text table keeps the session's lines after the login expires; its buttons, however, give
    // way to the login button alone.
    QTest::addRow("expired drops the session's buttons")
        << OptionalStatus(status(true, session(60, 900))) << AuthState::Phase::expired << 0.0
        << QStringList { u"다시 로그인… → reLogin"_s };
    QTest::addRow("approving") << OptionalStatus() << AuthState::Phase::approving << 0.0
                               << QStringList { u"로그인 취소 → cancelLogin"_s };
}

void tst_HUDModel::buttons()
{
    QFETCH(OptionalStatus, status);
    QFETCH(AuthState::Phase, login);
    QFETCH(double, after);

    // No error line is passed, so this table says nothing about how an error might affect the
    // buttons.
    const HUDContent c = HUDModel::content(status, std::nullopt, at(after), login);

    QTEST(HUDButtonText::buttons(c.buttons), "buttons");
}

QTEST_GUILESS_MAIN(tst_HUDModel)
#include "tst_HUDModel.moc"
