/*
 * Checks what a focus session offers when its planned time runs out: how far the plan can be
 * extended, what the prompt shows, and when it appears, stays open or leads on to something else.
 * The cap, step and extension tables build on one another: the plan sets the cap, a step is held
 * between 30 and that cap, and the extension state adds button flags and a hint. The policy tests
 * combine session ids, notice keys and notice kinds to decide whether a prompt belongs to the
 * session at hand. Each call gets its whole input as arguments, so the tests can run in any order.
 */
#include "focus/EndPromptModel.h"
#include "focus/EndPromptPolicy.h"

#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;
using namespace tavolet;

using Plan = std::optional<qint64>;
// Data columns are stored and fetched by metatype, so addColumn and QFETCH have to name the same
// type for a column.
Q_DECLARE_METATYPE(Plan)
Q_DECLARE_METATYPE(tavolet::EndPromptExtension)

namespace {

// An empty optional means that the plan is not known, which is different from a plan of 0 minutes.
// The rows expect it to leave the full 240 minutes open.
const Plan unknownPlan;

// The braces fill the struct by position. The three bools stand side by side, so swapping two of
// them would still compile and silently change what a row expects.
EndPromptExtension ext(int minutes, bool canDecrease, bool canIncrease, bool canExtend,
    std::optional<QString> hint = std::nullopt)
{
    return { minutes, canDecrease, canIncrease, canExtend, std::move(hint) };
}

Notice notice(const QString &key, const QString &kind = u"end"_s)
{
    return { key, kind, 7200, u"시간이 다 됐어요"_s };
}

// Only the id and the notices differ between rows. The planned minutes stay fixed, so they cannot
// be the cause of a different result.
FocusStatus::Session session(const QString &id, QList<Notice> notices)
{
    FocusStatus::Session s;
    s.id = id;
    s.plannedMinutes = 120;
    s.notices = std::move(notices);
    return s;
}

} // namespace

namespace QTest {
// QCOMPARE uses this to print both sides when they differ. The returned string is heap-allocated
// and QTest frees it.
template <> char *toString(const EndPromptExtension &e)
{
    // The hint goes in last because arg() replaces the lowest marker left in the string, so a
    // percent sign inside the hint cannot swallow a later value.
    return QTest::toString(u"%1 -%2 +%3 x%4 %5"_s.arg(e.minutes)
                               .arg(e.canDecrease)
                               .arg(e.canIncrease)
                               .arg(e.canExtend)
                               .arg(e.hint.value_or(u"(no hint)"_s)));
}
} // namespace QTest

// QTest runs the private slots as tests. A slot ending in _data fills the table first, and the
// slot of the same name then runs once for each row.
class tst_EndPrompt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cap_data();
    void cap();
    void step_data();
    void step();
    void extension_data();
    void extension();
    void subtitle_data();
    void subtitle();
    void presentation();
    void shouldStayOpen_data();
    void shouldStayOpen();
    void afterFinishAndFocus();
};

void tst_EndPrompt::cap_data()
{
    QTest::addColumn<Plan>("plan");
    QTest::addColumn<int>("cap");
    // The cap is what remains up to 600 minutes, rounded down to whole steps of 30 and held
    // between 0 and 240. With no plan to subtract, the upper bound applies.
    QTest::addRow("unknown plan") << unknownPlan << 240;
    QTest::addRow("120") << Plan(120) << 240;
    QTest::addRow("360 leaves exactly 240") << Plan(360) << 240;
    QTest::addRow("390") << Plan(390) << 210;
    QTest::addRow("450") << Plan(450) << 150;
    // 600 - 560 leaves 40 minutes, which holds one whole step of 30.
    QTest::addRow("560") << Plan(560) << 30;
    // The 20 minutes left are less than one step, so the cap is 0 and not 20.
    QTest::addRow("580 leaves no whole step") << Plan(580) << 0;
    QTest::addRow("600") << Plan(600) << 0;
    QTest::addRow("beyond the limit") << Plan(700) << 0;
    // Computing 600 minus this value would overflow a qint64, so the bound has to be applied
    // without that subtraction.
    QTest::addRow("most negative plan") << Plan(std::numeric_limits<qint64>::min()) << 240;
}

void tst_EndPrompt::cap()
{
    QFETCH(Plan, plan);
    QFETCH(int, cap);
    QCOMPARE(EndPromptModel::cap(plan), cap);
}

void tst_EndPrompt::step_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("delta");
    QTest::addColumn<Plan>("plan");
    QTest::addColumn<int>("result");

    // The lowest result is 30, even where the cap is lower.
    QTest::addRow("30 by -30 stays at 30") << 30 << -30 << unknownPlan << 30;
    // A delta of 0 still snaps to a multiple of 30, always downwards: 45 gives 30 and 89 gives 60.
    QTest::addRow("45 by 0 rounds down") << 45 << 0 << unknownPlan << 30;
    QTest::addRow("59 by 0") << 59 << 0 << unknownPlan << 30;
    QTest::addRow("89 by 0 rounds down to 60") << 89 << 0 << unknownPlan << 60;
    QTest::addRow("up one step") << 30 << 30 << Plan(120) << 60;
    QTest::addRow("240 by +30 with plan 120 stays") << 240 << 30 << Plan(120) << 240;
    // 150 + 30 would be 180, but 600 - 450 leaves only 150.
    QTest::addRow("plan 450 stops at 150") << 150 << 30 << Plan(450) << 150;
    QTest::addRow("plan 540 leaves two steps") << 30 << 30 << Plan(540) << 60;
    QTest::addRow("plan 560 stays at 30") << 30 << 30 << Plan(560) << 30;
    // The cap is 0 here, yet the result is 30: the lower bound wins over the cap.
    QTest::addRow("plan 600 stays at 30") << 30 << 30 << Plan(600) << 30;
    QTest::addRow("far below zero") << -500 << -30 << Plan(120) << 30;
    // Adding 30 to the largest int overflows in int arithmetic, so the sum needs a wider type or a
    // clamp beforehand.
    QTest::addRow("no overflow at the top") << std::numeric_limits<int>::max() << 30 << unknownPlan << 240;
    QTest::addRow("no overflow at the bottom") << std::numeric_limits<int>::min() << -30 << unknownPlan << 30;
}

void tst_EndPrompt::step()
{
    QFETCH(int, minutes);
    QFETCH(int, delta);
    QFETCH(Plan, plan);
    QFETCH(int, result);
    QCOMPARE(EndPromptModel::step(minutes, delta, plan), result);
}

void tst_EndPrompt::extension_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<Plan>("plan");
    QTest::addColumn<EndPromptExtension>("expected");

    const QString full600 = u"계획이 이미 600분이라 더 늘릴 수 없어요. 최대 600분이에요."_s;
    // At 30 there is nothing to take away, so only the increase is enabled. No hint is expected
    // while the cap is the full 240.
    QTest::addRow("unknown plan, initial") << 30 << unknownPlan << ext(30, false, true, true);
    // 300 is pulled back to 240. The increase is off at the cap, but extending by the shown amount
    // remains possible.
    QTest::addRow("unknown plan, too much asked") << 300 << unknownPlan << ext(240, true, false, true);
    QTest::addRow("plan 120, middle") << 90 << Plan(120) << ext(90, true, true, true);
    QTest::addRow("plan 120, top") << 240 << Plan(120) << ext(240, true, false, true);
    QTest::addRow("plan 120, off-step rounds down") << 100 << Plan(120) << ext(90, true, true, true);
    QTest::addRow("plan 450 caps 240 at 150")
        << 240 << Plan(450)
        << ext(150, true, false, true, u"계획은 최대 600분이라 150분까지만 늘릴 수 있어요."_s);
    // The hint depends on the plan and not on the chosen minutes: 60 is well below 150, yet the
    // limit is already announced.
    QTest::addRow("plan 450 below the cap")
        << 60 << Plan(450)
        << ext(60, true, true, true, u"계획은 최대 600분이라 150분까지만 늘릴 수 있어요."_s);
    // With a cap of 30 the only choice is 30, so both step buttons are off while extending is
    // still allowed.
    QTest::addRow("plan 560 leaves one step")
        << 30 << Plan(560)
        << ext(30, false, false, true, u"계획은 최대 600분이라 30분까지만 늘릴 수 있어요."_s);
    QTest::addRow("plan 580 leaves none")
        << 30 << Plan(580)
        << ext(30, false, false, false, u"계획이 이미 580분이라 더 늘릴 수 없어요. 최대 600분이에요."_s);
    // The 120 asked for becomes 30 although the cap is 0. The minutes alone therefore don't show
    // whether an extension is possible; canExtend does.
    QTest::addRow("plan 600 leaves none") << 120 << Plan(600) << ext(30, false, false, false, full600);
    QTest::addRow("plan 390 caps at 210")
        << 240 << Plan(390)
        << ext(210, true, false, true, u"계획은 최대 600분이라 210분까지만 늘릴 수 있어요."_s);
    // 360 is the highest plan that leaves all 240 minutes, so the hint is absent here and appears
    // at 390.
    QTest::addRow("plan 360 still has the full range") << 240 << Plan(360) << ext(240, true, false, true);
    QTest::addRow("nothing asked gives one step") << 0 << Plan(120) << ext(30, false, true, true);
}

void tst_EndPrompt::extension()
{
    QFETCH(int, minutes);
    QFETCH(Plan, plan);
    QFETCH(EndPromptExtension, expected);
    QCOMPARE(EndPromptModel::extension(minutes, plan), expected);
}

void tst_EndPrompt::subtitle_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("subtitle");
    QTest::addRow("none") << QStringList() << u"진행 중 항목이 없어요."_s;
    QTest::addRow("one") << QStringList { u"보고서 쓰기"_s } << u"보고서 쓰기"_s;
    // The number counts the items after the first, so three items give 2.
    QTest::addRow("three") << QStringList { u"A"_s, u"B"_s, u"C"_s } << u"A 외 2건"_s;
    // Chained arg() calls would treat the markers inside the item text as their own: after
    // inserting the text, the count would replace its %1.
    QTest::addRow("placeholder-like text kept as is")
        << QStringList { u"50%2 %1"_s, u"B"_s } << u"50%2 %1 외 1건"_s;
}

void tst_EndPrompt::subtitle()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, subtitle);
    QList<FocusStatus::Item> items;
    for (const QString &text : texts)
        items.append({ u"whirlwind"_s, std::nullopt, std::nullopt, text, false });
    QCOMPARE(EndPromptModel::subtitle(items), subtitle);
}

void tst_EndPrompt::presentation()
{
    const Notice end = notice(u"end-1"_s);
    const QString key = EndPromptPolicy::presentationKey(end, u"s1"_s);
    QCOMPARE(key, u"s1"_s + QChar(u'\0') + u"end-1"_s);
    // 2 + 1 + 5 characters. The length shows that the NUL is really part of the key and did not
    // cut the string short.
    QCOMPARE(key.size(), 8);

    QSet<QString> presented;
    QVERIFY(EndPromptPolicy::shouldPresent(end, u"s1"_s, presented));
    presented.insert(key);
    QVERIFY(!EndPromptPolicy::shouldPresent(end, u"s1"_s, presented));
    // The same notice key in another session counts as new, because the session id is part of the
    // stored key.
    QVERIFY(EndPromptPolicy::shouldPresent(end, u"s2"_s, presented));
    // The separator keeps "s1" + "2end-1" apart from "s12" + "end-1".
    const QSet<QString> other { EndPromptPolicy::presentationKey(end, u"s12"_s) };
    QVERIFY(EndPromptPolicy::shouldPresent(notice(u"2end-1"_s), u"s1"_s, other));
    // Only the exact kind "end" leads to a prompt. The set is empty here, so the refusal comes
    // from the kind alone.
    QVERIFY(!EndPromptPolicy::shouldPresent(notice(u"half"_s, u"halfway"_s), u"s1"_s, {}));
    QVERIFY(!EndPromptPolicy::shouldPresent(notice(u"e"_s, u"END"_s), u"s1"_s, {}));
}

void tst_EndPrompt::shouldStayOpen_data()
{
    using Current = std::optional<FocusStatus::Session>;
    QTest::addColumn<std::optional<QString>>("endKey");
    QTest::addColumn<Current>("current");
    QTest::addColumn<bool>("stays");

    // Without an end key the prompt is not tied to a notice, and only the session id decides
    // whether it stays.
    const std::optional<QString> byUser;
    const std::optional<QString> byNotice = u"end-1"_s;
    QTest::addRow("no session") << byNotice << Current() << false;
    QTest::addRow("no session, opened by user") << byUser << Current() << false;
    QTest::addRow("another session") << byUser << Current(session(u"s2"_s, {})) << false;
    QTest::addRow("opened by user, any notices") << byUser << Current(session(u"s1"_s, {})) << true;
    QTest::addRow("end notice still there")
        << byNotice << Current(session(u"s1"_s, { notice(u"half"_s, u"halfway"_s), notice(u"end-1"_s) }))
        << true;
    // The session is the same, but its end notice now has another key, so the prompt for the old
    // one has to close.
    QTest::addRow("end notice replaced after an extension")
        << byNotice << Current(session(u"s1"_s, { notice(u"end-2"_s) })) << false;
    // Key and kind must match in the same notice.
    QTest::addRow("same key but not an end notice")
        << byNotice << Current(session(u"s1"_s, { notice(u"end-1"_s, u"halfway"_s) })) << false;
}

void tst_EndPrompt::shouldStayOpen()
{
    QFETCH(std::optional<QString>, endKey);
    QFETCH(std::optional<FocusStatus::Session>, current);
    QFETCH(bool, stays);
    QCOMPARE(EndPromptPolicy::shouldStayOpen(u"s1"_s, endKey, current), stays);
}

void tst_EndPrompt::afterFinishAndFocus()
{
    using F = EndPromptPolicy::FollowUp;
    QCOMPARE(EndPromptPolicy::afterFinish(u"done"_s), F::openPicker);
    QCOMPARE(EndPromptPolicy::afterFinish(u"continue"_s), F::openPicker);
    // Only "done" and "continue" open the picker, compared with case. Other text, including a null
    // string, leads to nothing.
    QCOMPARE(EndPromptPolicy::afterFinish(u"stop"_s), F::none);
    QCOMPARE(EndPromptPolicy::afterFinish(u"Done"_s), F::none);
    QCOMPARE(EndPromptPolicy::afterFinish(QString()), F::none);
    QVERIFY(EndPromptPolicy::takesKeyFocus(EndPromptPolicy::Trigger::user));
    // A prompt opened by the timer must not take the keyboard away from what the user is typing
    // in.
    QVERIFY(!EndPromptPolicy::takesKeyFocus(EndPromptPolicy::Trigger::timer));
}

QTEST_GUILESS_MAIN(tst_EndPrompt)
#include "tst_EndPrompt.moc"
