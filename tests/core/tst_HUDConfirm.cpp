/*
 * Tests the two-press confirmation of HUD buttons: the first press arms a button that needs
 * confirming, and a second press within three seconds runs its command. The tests of pressing,
 * reconciling and decorating start from armedDone(), which arms the finish button of a working
 * session at receivedAt, and then vary the next press, the time or the buttons on offer. The last
 * test ties the outcome of a press to whether the popover closes.
 */
#include "HUDButtonText.h"
#include "HUDStatusFixture.h"
#include "hud/HUDConfirm.h"
#include "hud/HUDModel.h"
#include "hud/PopoverPolicy.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tavolet;
using namespace HUDStatusFixture;

using Outcome = HUDConfirm::Outcome;
Q_DECLARE_METATYPE(tavolet::HUDConfirm::Outcome)
Q_DECLARE_METATYPE(tavolet::HUDButton)
Q_DECLARE_METATYPE(QList<tavolet::HUDButton>)
Q_DECLARE_METATYPE(tavolet::PopoverPolicy::After)

class tst_HUDConfirm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondPress_data();
    void secondPress();
    void otherPressDisarms_data();
    void otherPressDisarms();
    void reconcile_data();
    void reconcile();
    void decorate();
    void popoverFollowsOutcome_data();
    void popoverFollowsOutcome();
};

namespace {

// The row comes from HUDModel and is not built by hand, so the titles and positions used below
// depend on what the model offers while working.
HUDContent workingContent()
{
    return HUDModel::content(
        status(true, session(60, 900)), std::nullopt, receivedAt, AuthState::Phase::signedIn);
}

// Looks at each button and then at its direct children, one level deep, and returns a copy of the
// first match. An unknown title ends the run.
HUDButton buttonTitled(const QList<HUDButton> &row, const QString &title)
{
    for (const HUDButton &b : row) {
        if (b.title == title)
            return b;
        for (const HUDButton &child : b.children) {
            if (child.title == title)
                return child;
        }
    }
    qFatal("no button %s", qPrintable(title));
}

const MenuCommand done = MenuCommand::finish(u"done"_s);

/// A confirmation with "완료" armed at `receivedAt`.
HUDConfirm armedDone()
{
    // Arms through press() and checks the outcome, so no test can start from an idle confirmation
    // by mistake.
    HUDConfirm confirm;
    if (confirm.press(buttonTitled(workingContent().buttons, u"완료"_s), receivedAt) != Outcome::armed())
        qFatal("the first press of 완료 did not arm it");
    return confirm;
}

} // namespace

void tst_HUDConfirm::secondPress_data()
{
    QTest::addColumn<double>("after");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<bool>("stillArmed");

    QTest::addRow("at once") << 0.0 << Outcome::run(done) << false;
    QTest::addRow("2.9 s later") << 2.9 << Outcome::run(done) << false;
    // The window excludes its end: 2.9 seconds still confirms, while exactly 3.0 is too late and
    // counts as a new first press.
    QTest::addRow("3.0 s later arms again") << 3.0 << Outcome::armed() << true;
    QTest::addRow("10 s later arms again") << 10.0 << Outcome::armed() << true;
    // A negative age is below three seconds, so the press still confirms.
    QTest::addRow("clock went back") << -5.0 << Outcome::run(done) << false;
}

void tst_HUDConfirm::secondPress()
{
    QFETCH(double, after);
    QFETCH(bool, stillArmed);
    HUDConfirm confirm = armedDone();
    QCOMPARE(confirm.armed, done);
    QCOMPARE(confirm.armedAt, receivedAt);

    QTEST(confirm.press(buttonTitled(workingContent().buttons, u"완료"_s), at(after)), "outcome");

    // After a run the confirmation equals a fresh one. After a late press it is armed from the
    // time of that press, so the window starts anew.
    HUDConfirm expected;
    if (stillArmed)
        expected = { done, at(after) };
    QCOMPARE(confirm, expected);
}

void tst_HUDConfirm::otherPressDisarms_data()
{
    QTest::addColumn<HUDButton>("button");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<HUDConfirm>("after");

    const QList<HUDButton> row = workingContent().buttons;
    const HUDConfirm idle;
    QTest::addRow("a plain button runs at once")
        << buttonTitled(row, u"화장실"_s) << Outcome::run(MenuCommand::breakStart(u"restroom"_s)) << idle;
    // Even a press that does nothing drops the armed button.
    QTest::addRow("the menu button is ignored") << buttonTitled(row, u"⋯"_s) << Outcome::ignored() << idle;
    HUDButton disabledDone = buttonTitled(row, u"완료"_s);
    disabledDone.isEnabled = false;
    QTest::addRow("a disabled confirm button is ignored") << disabledDone << Outcome::ignored() << idle;
    const HUDButton stop(u"중단"_s, MenuCommand::finish(u"stop"_s), {}, true);
    // The new button is armed from its own press at one second and does not inherit the start of
    // the first one's window.
    QTest::addRow("another confirm button takes over")
        << stop << Outcome::armed() << HUDConfirm { stop.command, at(1) };
}

void tst_HUDConfirm::otherPressDisarms()
{
    QFETCH(HUDButton, button);
    HUDConfirm confirm = armedDone();

    QTEST(confirm.press(button, at(1)), "outcome");
    QTEST(confirm, "after");
}

void tst_HUDConfirm::reconcile_data()
{
    QTest::addColumn<QList<HUDButton>>("buttons");
    QTest::addColumn<double>("after");
    QTest::addColumn<bool>("forgot");

    const QList<HUDButton> working = workingContent().buttons;
    QTest::addRow("still offered") << working << 2.9 << false;
    QTest::addRow("window over") << working << 3.0 << true;
    QTest::addRow("session ended")
        << HUDModel::content(status(true), std::nullopt, receivedAt, AuthState::Phase::signedIn).buttons
        << 1.0 << true;
    QTest::addRow("no buttons") << QList<HUDButton> {} << 0.0 << true;
    QList<HUDButton> disabled = working;
    // Index 4 is the finish button in the working row, as decorate() also assumes. Reordering the
    // model's row breaks both.
    disabled[4].isEnabled = false;
    // A disabled button keeps the confirmation armed; one that no longer needs confirming, in the
    // next row, loses it.
    QTest::addRow("offered but disabled") << disabled << 1.0 << false;
    QList<HUDButton> noConfirm = working;
    noConfirm[4].needsConfirm = false;
    QTest::addRow("offered without confirmation") << noConfirm << 1.0 << true;
    // The armed command is present, but one level down, where reconcile() does not look, unlike
    // buttonTitled().
    const QList<HUDButton> onlyAsChild {
        HUDButton(u"⋯"_s, std::nullopt, { HUDButton(u"완료"_s, done, {}, true) }),
    };
    QTest::addRow("children are not searched") << onlyAsChild << 1.0 << true;
}

void tst_HUDConfirm::reconcile()
{
    QFETCH(QList<HUDButton>, buttons);
    QFETCH(double, after);
    QFETCH(bool, forgot);
    HUDConfirm confirm = armedDone();

    QCOMPARE(confirm.reconcile(buttons, at(after)), forgot);
    QCOMPARE(confirm.armed.has_value(), !forgot);
    QCOMPARE(confirm.armedAt.has_value(), !forgot);

    // With nothing armed there is nothing to forget, so the answer is false for each row, even
    // past the window.
    HUDConfirm idle;
    QVERIFY(!idle.reconcile(buttons, at(after)));
}

void tst_HUDConfirm::decorate()
{
    const HUDContent plain = workingContent();
    QCOMPARE(HUDConfirm().decorate(plain), plain);

    const HUDContent shown = armedDone().decorate(plain);
    QStringList expected = HUDButtonText::buttons(plain.buttons);
    // Just the armed button changes: it gets the question as its title and is marked armed, but
    // keeps its command, so the next press can run it.
    expected[4] = u"확인? → finish done confirm prominent armed"_s;
    QCOMPARE(HUDButtonText::buttons(shown.buttons), expected);
    QCOMPARE(shown.lines, plain.lines);
    QCOMPARE(shown.state, plain.state);

    const HUDContent idle
        = HUDModel::content(status(true), u"오류"_s, receivedAt, AuthState::Phase::signedIn);
    // The armed command is not on offer in this content, so it comes back unchanged.
    QCOMPARE(armedDone().decorate(idle), idle);
}

void tst_HUDConfirm::popoverFollowsOutcome_data()
{
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<PopoverPolicy::After>("after");

    QTest::addRow("run") << Outcome::run(done) << PopoverPolicy::After::close;
    // The popover has to stay open after arming, or the second press would have no button to hit.
    QTest::addRow("armed") << Outcome::armed() << PopoverPolicy::After::keepOpen;
    QTest::addRow("ignored") << Outcome::ignored() << PopoverPolicy::After::keepOpen;
}

void tst_HUDConfirm::popoverFollowsOutcome()
{
    QFETCH(Outcome, outcome);
    QTEST(PopoverPolicy::after(outcome), "after");
}

QTEST_GUILESS_MAIN(tst_HUDConfirm)
#include "tst_HUDConfirm.moc"
