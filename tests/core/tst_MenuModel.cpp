/*
 * Checks the menu built from the focus status, an error line, the current time and the login
 * phase. Each entry is rendered to one line of text, with its command and children, so a whole
 * menu is compared as a string list that reads well in a failure. Small helpers put the expected
 * lists together from recurring groups. Separate tables cover the shortening of item titles,
 * counted in characters as a reader sees them, and the limit below which a plan cannot be
 * shortened.
 */
#include "HUDStatusFixture.h"
#include "menu/FocusActions.h"
#include "menu/MenuModel.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tavolet;

// Needed for the login column of the entries table.
Q_DECLARE_METATYPE(tavolet::AuthState::Phase)

namespace {

using namespace HUDStatusFixture;

/// A session whose items are A (open) and B (done), or none.
FocusStatus::Session menuSession(
    qint64 plannedMinutes, qint64 workedSeconds, bool withItems = false, bool onBreakToo = false)
{
    FocusStatus::Session s = HUDStatusFixture::session(
        plannedMinutes, workedSeconds, withItems ? QStringList { u"A"_s, u"B"_s } : QStringList());
    // The second item exists only when items were asked for, so the index must stay inside this
    // check.
    if (withItems)
        s.items[1].done = true;
    return onBreakToo ? onBreak(s, u"walk"_s, QString(), 60) : s;
}

QString describe(const MenuCommand &command)
{
    // Commands that reach the runner are described by what they send, so a wrong path or parameter
    // shows up in the expected line and not just a wrong command name.
    const auto invocation = command.invocation();
    if (!invocation) {
        static const QStringList names { u"askBreakMemo"_s, u"startNew"_s, u"reLogin"_s, u"cancelLogin"_s,
            u"quit"_s };
        // The names are looked up by distance from askBreakMemo, so their order must match the
        // enumerators from there on. A kind outside the list gives "?" instead of reading past its
        // end.
        return names.value(int(command.kind()) - int(MenuCommand::Kind::askBreakMemo), u"?"_s);
    }
    // Drops the leading "focus" word and appends the input values in key order without their keys.
    // A break start with reason restroom becomes "break start restroom".
    QStringList parts = invocation->path.mid(1);
    for (auto it = invocation->input.begin(); it != invocation->input.end(); ++it)
        parts << it.value().toVariant().toString();
    return parts.join(u' ');
}

/// One line per entry: a kind letter, the title, "(off)" when disabled where it could be chosen,
/// the command of an action and the children of a submenu; fields a kind must not carry show up as
/// "BAD".
QString render(const MenuEntry &e)
{
    const bool choosable = e.kind == MenuEntry::Kind::action || e.kind == MenuEntry::Kind::submenu;
    QString bad;
    // Three rules are checked: an entry has a command exactly when it is an action, only a submenu
    // has children, and an entry that cannot be chosen must not be enabled.
    if ((e.command.has_value() != (e.kind == MenuEntry::Kind::action))
        || (!e.children.isEmpty() && e.kind != MenuEntry::Kind::submenu) || (e.isEnabled && !choosable))
        bad = u" BAD"_s;
    const QString off = choosable && !e.isEnabled ? u" (off)"_s : QString();
    switch (e.kind) {
    case MenuEntry::Kind::separator:
        // The entry is compared as a whole with the shared separator value, so one that differs
        // from it renders as "--- BAD".
        return e == MenuEntry::separator ? u"---"_s : u"--- BAD"_s;
    case MenuEntry::Kind::info:
        // The tooltip follows a question mark, which lets a row tell an absent tooltip from an
        // empty one.
        return u"i "_s + e.title + (e.toolTip ? u" ?"_s + *e.toolTip : QString()) + bad;
    case MenuEntry::Kind::error:
        return u"! "_s + e.title + bad;
    case MenuEntry::Kind::action:
        return u"a "_s + e.title + off + (e.command ? u" → "_s + describe(*e.command) : QString()) + bad;
    case MenuEntry::Kind::submenu: {
        QStringList children;
        // Children go through the same rendering, so the rules above are checked inside a submenu
        // too.
        for (const MenuEntry &c : e.children)
            children << render(c);
        return u"s "_s + e.title + off + u" ["_s + children.join(u"; "_s) + u"]"_s + bad;
    }
    }
    // Reached only when the kind matches no case; the question mark then makes the comparison fail
    // visibly.
    return u"?"_s;
}

// Joins up to five lists in order. The first is taken by value and grows into the result, and
// parts left out add nothing.
QStringList lines(QStringList a, const QStringList &b = {}, const QStringList &c = {},
    const QStringList &d = {}, const QStringList &e = {})
{
    for (const QStringList *more : { &b, &c, &d, &e })
        a += *more;
    return a;
}

const QString sep = u"---"_s;
const QString startNew = u"a 새 집중 시작… → startNew"_s;
const QString quit = u"a 종료 → quit"_s;
const QString breakMenuOn = u"s 휴식 [a 화장실 → break start restroom; a 회의 → break start meeting; "
                            "a 산책 → break start walk; a 기타… → askBreakMemo]"_s;
// During a break the submenu itself is off, while its children are still expected as enabled
// actions.
const QString breakMenuOff = u"s 휴식 (off) [a 화장실 → break start restroom; a 회의 → break start meeting; "
                             "a 산책 → break start walk; a 기타… → askBreakMemo]"_s;
const QString backToWork = u"a 업무로 복귀 → break end"_s;
// While a session runs with recording on, the switch is disabled but must still carry its command.
const QString recordingOffLocked = u"a 집중 기록 끄기 (off) → settings set false"_s;

// Expected actions for a running session. Overtime adds the entry for a new session in front, and
// a plan that is too short disables the shorten action without removing it or its command.
QStringList sessionGroup(bool overtime, bool canShorten = true)
{
    QStringList group { u"a 업무 완료 → finish done"_s, u"a 업무 변경 → finish continue"_s,
        u"a 30분 연장 → extend 30"_s,
        canShorten ? u"a 30분 감소 → shorten 30"_s : u"a 30분 감소 (off) → shorten 30"_s,
        u"a 중단 → finish stop"_s };
    if (overtime)
        group.prepend(startNew);
    return group;
}

} // namespace

class tst_MenuModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entries_data();
    void entries();
    void itemTitles_data();
    void itemTitles();
    void canShorten_data();
    void canShorten();
};

void tst_MenuModel::entries_data()
{
    QTest::addColumn<OptionalStatus>("status");
    QTest::addColumn<std::optional<QString>>("errorLine");
    QTest::addColumn<qint64>("secondsSinceReceipt");
    QTest::addColumn<AuthState::Phase>("login");
    QTest::addColumn<QStringList>("expected");

    using P = AuthState::Phase;
    const std::optional<QString> noError;
    const std::optional<QString> error = u"요청을 처리하지 못했어요."_s;
    // The done item gets a check mark in its title, but its tooltip keeps the bare text.
    const QStringList items { u"i A ?A"_s, u"i ✓ B ?B"_s };
    // 120 minutes planned, an hour worked.
    const FocusStatus running = status(true, menuSession(120, 3600, true));

    // With recording on the entry offers to switch it off, and the next row expects the reverse.
    // The command carries the new value, not the current one.
    QTest::addRow("recording on, no session")
        << OptionalStatus(status(true)) << noError << qint64(0) << P::signedIn
        << QStringList { startNew, sep, u"a 집중 기록 끄기 → settings set false"_s, sep, quit };
    QTest::addRow("recording off, no session")
        << OptionalStatus(status(false)) << noError << qint64(0) << P::signedIn
        << QStringList { startNew, sep, u"a 집중 기록 켜기 → settings set true"_s, sep, quit };
    QTest::addRow("session running") << OptionalStatus(running) << noError << qint64(5) << P::signedIn
                                     << lines(items, { sep, breakMenuOn, sep }, sessionGroup(false),
                                            { sep, recordingOffLocked, sep, quit });
    QTest::addRow("session on break") << OptionalStatus(status(true, menuSession(120, 3600, true, true)))
                                      << noError << qint64(5) << P::signedIn
                                      << lines(items, { sep, breakMenuOff, backToWork, sep },
                                             sessionGroup(false), { sep, recordingOffLocked, sep, quit });
    // The plan is 120 × 60 = 7200 seconds. With 7199 worked at receipt and 2 seconds passed since,
    // the total is 7201, so the overtime entry appears without a new status.
    QTest::addRow("one second over, advanced locally")
        << OptionalStatus(status(true, menuSession(120, 7199, true))) << noError << qint64(2) << P::signedIn
        << lines(
               items, { sep, breakMenuOn, sep }, sessionGroup(true), { sep, recordingOffLocked, sep, quit });
    // Here 7199 + 1 = 7200, exactly the plan. Overtime begins only above it.
    QTest::addRow("exactly at the plan is not over time")
        << OptionalStatus(status(true, menuSession(120, 7199, true))) << noError << qint64(1) << P::signedIn
        << lines(
               items, { sep, breakMenuOn, sep }, sessionGroup(false), { sep, recordingOffLocked, sep, quit });
    // 9000 seconds are well past 7200, yet the entry for a new session stays away while the break
    // lasts.
    QTest::addRow("past the plan but on break")
        << OptionalStatus(status(true, menuSession(120, 9000, true, true))) << noError << qint64(60)
        << P::signedIn
        << lines(items, { sep, breakMenuOff, backToWork, sep }, sessionGroup(false),
               { sep, recordingOffLocked, sep, quit });
    // Without items there must be no separator at the top of the menu.
    QTest::addRow("session without items starts with the break menu")
        << OptionalStatus(status(true, menuSession(120, 60))) << noError << qint64(0) << P::signedIn
        << lines({ breakMenuOn, sep }, sessionGroup(false), { sep, recordingOffLocked, sep, quit });
    QTest::addRow("plan of one step cannot shorten")
        << OptionalStatus(status(true, menuSession(30, 60))) << noError << qint64(0) << P::signedIn
        << lines({ breakMenuOn, sep }, sessionGroup(false, false), { sep, recordingOffLocked, sep, quit });
    // The lock works in one direction: switching off is blocked during a session, switching on is
    // not.
    QTest::addRow("recording off during a session can be switched on")
        << OptionalStatus(status(false, menuSession(60, 60))) << noError << qint64(0) << P::signedIn
        << lines({ breakMenuOn, sep }, sessionGroup(false),
               { sep, u"a 집중 기록 켜기 → settings set true"_s, sep, quit });
    // The status still holds a running session, but an expired login replaces its items and
    // actions with the login entries. Quit remains.
    QTest::addRow("login expired hides the status")
        << OptionalStatus(running) << noError << qint64(0) << P::expired
        << QStringList { u"i 로그인 만료"_s, u"a 다시 로그인… → reLogin"_s, sep, quit };
    QTest::addRow("approval pending")
        << OptionalStatus(running) << noError << qint64(0) << P::approving
        << QStringList { u"i 로그인 만료"_s, u"i 브라우저에서 Kelvora 로그인을 승인해 주세요"_s,
               u"a 로그인 취소 → cancelLogin"_s, sep, quit };
    // Without a status the recording state is unknown, so the menu has no entry to switch it.
    QTest::addRow("no status") << OptionalStatus() << noError << qint64(0) << P::signedIn
                               << QStringList { startNew, sep, quit };
    QTest::addRow("no status with an error")
        << OptionalStatus() << error << qint64(0) << P::signedIn
        << QStringList { u"! 요청을 처리하지 못했어요."_s, sep, startNew, sep, quit };
    // The error line stays above the login entries, so an expired login does not hide it.
    QTest::addRow("expired with an error")
        << OptionalStatus(status(true)) << error << qint64(0) << P::expired
        << QStringList { u"! 요청을 처리하지 못했어요."_s, sep, u"i 로그인 만료"_s,
               u"a 다시 로그인… → reLogin"_s, sep, quit };
    QTest::addRow("error above a session")
        << OptionalStatus(running) << error << qint64(0) << P::signedIn
        << lines({ u"! 요청을 처리하지 못했어요."_s, sep }, items, { sep, breakMenuOn, sep },
               sessionGroup(false), { sep, recordingOffLocked, sep, quit });
}

void tst_MenuModel::entries()
{
    QFETCH(OptionalStatus, status);
    QFETCH(std::optional<QString>, errorLine);
    QFETCH(qint64, secondsSinceReceipt);
    QFETCH(AuthState::Phase, login);
    QFETCH(QStringList, expected);

    // Time is counted from the fixture's receipt instant, so the result does not depend on the
    // real clock.
    const Instant now = receivedAt + std::chrono::seconds(secondsSinceReceipt);
    const QList<MenuEntry> entries = MenuModel::entries(status, errorLine, now, login);
    QStringList actual;
    for (const MenuEntry &e : entries)
        actual << render(e);
    QCOMPARE(actual, expected);
    // Building the menu again from the same input must give equal entries. This compares the
    // entries themselves, including fields the rendering leaves out.
    QCOMPARE(MenuModel::entries(status, errorLine, now, login), entries);
}

void tst_MenuModel::itemTitles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QString>("title");

    // A cut title keeps 59 characters and ends in the ellipsis, which makes 60 in total.
    const QString a59(59, u'a');
    const QString ellipsis = u"…"_s;
    QTest::addRow("60 characters stay") << QString(60, u'a') << false << QString(60, u'a');
    QTest::addRow("61 characters are cut") << QString(61, u'a') << false << a59 + ellipsis;
    // The mark and its space take two characters, so 2 + 58 = 60 still fits.
    QTest::addRow("check mark counts, done 58 stays")
        << QString(58, u'b') << true << u"✓ "_s + QString(58, u'b');
    // 2 + 59 = 61 is one too many. The cut leaves 2 + 57 characters and the ellipsis, again 60.
    QTest::addRow("check mark counts, done 59 is cut")
        << QString(59, u'b') << true << u"✓ "_s + QString(57, u'b') + ellipsis;

    // Hangul written as conjoining jamo: two code units, one character each.
    const QString syllable = u"\u1112\u1161"_s;
    // 61 syllables are 122 code units. A cut at 59 code units would keep far too little and split
    // a syllable in the middle.
    QTest::addRow("decomposed Hangul cut between characters")
        << syllable.repeated(61) << false << syllable.repeated(59) + ellipsis;
    QTest::addRow("decomposed Hangul of 60 stays") << syllable.repeated(60) << false << syllable.repeated(60);
    // A thumbs-up with a skin tone: four code units, one character.
    const QString thumb = u"\U0001F44D\U0001F3FD"_s;
    QTest::addRow("emoji with modifier cut whole")
        << thumb.repeated(70) << false << thumb.repeated(59) + ellipsis;
    // 2 + 40 = 42 characters fit, although they take 2 + 160 = 162 code units.
    QTest::addRow("short in characters, long in code units")
        << thumb.repeated(40) << true << u"✓ "_s + thumb.repeated(40);
    // An empty item is not skipped: it still gives an info entry with an empty title.
    QTest::addRow("empty text") << QString() << false << QString();
}

void tst_MenuModel::itemTitles()
{
    QFETCH(QString, text);
    QFETCH(bool, done);
    QFETCH(QString, title);

    // The text is the session's single item. With no error line and a signed-in user, its entry is
    // the first one in the menu.
    FocusStatus::Session s = HUDStatusFixture::session(60, 0, { text });
    s.items[0].done = done;
    const FocusStatus st = status(true, s);
    const MenuEntry first
        = MenuModel::entries(st, std::nullopt, receivedAt, AuthState::Phase::signedIn).first();
    QCOMPARE(first.kind, MenuEntry::Kind::info);
    QCOMPARE(first.title, title);
    // The tooltip must hold the full text without mark or cut, so a shortened title can still be
    // read.
    QCOMPARE(first.toolTip, std::optional<QString>(text));
}

void tst_MenuModel::canShorten_data()
{
    QTest::addColumn<qint64>("planned");
    QTest::addColumn<bool>("expected");
    QTest::addRow("0") << qint64(0) << false;
    // One step is 30 minutes and a plan of exactly one step cannot lose it. The next row shows
    // that a single minute more is enough.
    QTest::addRow("30") << qint64(30) << false;
    QTest::addRow("31") << qint64(31) << true;
    QTest::addRow("60") << qint64(60) << true;
}

void tst_MenuModel::canShorten()
{
    QFETCH(qint64, planned);
    QFETCH(bool, expected);
    QCOMPARE(FocusActions::canShorten(planned), expected);
}

QTEST_GUILESS_MAIN(tst_MenuModel)
#include "tst_MenuModel.moc"
