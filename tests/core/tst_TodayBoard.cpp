/*
 * Checks the board that is built from the day's scrums and an earlier session's carry-over and
 * that decides what goes into the next session. Each scrum becomes a card and each item a row; the
 * selection refers to rows by scrum and item id, while carriedTexts holds texts that have no row.
 * A refresh either reloads, keeping the user's picks, or rebuilds from the carry-over.
 * beginTimesUp and endTimesUp enclose the phase after the planned time, and endTimesUp(true) lets
 * the next refresh adopt the carry-over without losing the picks. startInput finally turns
 * selection and texts into JSON.
 */
#include "today/TodayBoard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tavolet;

using CarryOver = FocusStatus::CarryOver;
using Item = MineResponse::Item;
using Issue = MineResponse::Issue;
using Scrum = MineResponse::Scrum;

Q_DECLARE_METATYPE(tavolet::MineResponse::Item)
Q_DECLARE_METATYPE(tavolet::ItemRef)
Q_DECLARE_METATYPE(QSet<tavolet::ItemRef>)
Q_DECLARE_METATYPE(tavolet::BoardKind)

namespace {

// The defaults give an open whirlwind item with no text and no issue, so a test spells out only
// what it is about.
Item item(const QString &id, const QString &kind = u"whirlwind"_s, const QString &text = {},
    bool done = false, std::optional<Issue> issue = {})
{
    return Item { id, kind, std::move(issue), text, done };
}

// Priority, due date and assignee are fixed; rowFromItem expects these same three values whenever
// a row takes over the fields of its issue.
Issue issue(std::optional<QString> identifier, std::optional<QString> name = {})
{
    return Issue { std::move(identifier), std::move(name), u"high"_s, u"2026-03-05"_s, u"m9"_s };
}

// Every scrum starts at revision r1, so a test can tell that a later revision has reached the
// card.
Scrum scrum(const QString &id, const QList<Item> &items, std::optional<QString> projectId = {},
    std::optional<QString> projectName = u"P"_s)
{
    return Scrum { id, std::move(projectId), std::move(projectName), u"r1"_s, items };
}

// Without a member id the document names no member, which is how the tests check that the board
// keeps the one it knows.
MineResponse mine(const QList<Scrum> &scrums, std::optional<QString> memberId = {})
{
    return MineResponse { u"2026-03-05"_s, scrums, std::move(memberId) };
}

// An entry that points to an item: both ids and no text, the opposite of carriedText.
CarryOver carried(const QString &scrumId, const QString &itemId)
{
    return CarryOver { scrumId, itemId, std::nullopt };
}

CarryOver carriedText(const QString &text)
{
    return CarryOver { std::nullopt, std::nullopt, text };
}

FocusStatus::Item sessionItem(
    std::optional<QString> scrumId, std::optional<QString> itemId, const QString &text)
{
    return FocusStatus::Item { u"sprint"_s, std::move(scrumId), std::move(itemId), text, false };
}

ItemRef r(const char *scrum, const char *itemId)
{
    return ItemRef { QString::fromUtf8(scrum), QString::fromUtf8(itemId) };
}

/// Two scrums: s1 with open a, b, c and done d; s2 with open x.
MineResponse day(std::optional<QString> memberId = {})
{
    return mine({ scrum(u"s1"_s,
                      { item(u"a"_s), item(u"b"_s), item(u"c"_s), item(u"d"_s, u"whirlwind"_s, {}, true) }),
                    scrum(u"s2"_s, { item(u"x"_s) }) },
        std::move(memberId));
}

} // namespace

// Each test builds its own boards, so no state passes from one slot to the next.
class tst_TodayBoard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowFromItem_data();
    void rowFromItem();
    void cardsAndProjects();
    void progress_data();
    void progress();
    void buildFromCarryOver();
    void refresh_data();
    void refresh();
    void endedTimesUpThenTwoRefreshes_data();
    void endedTimesUpThenTwoRefreshes();
    void reloadKeepsMemberAndPrunes();
    void apply();
    void selectable_data();
    void selectable();
    void keepCurrentWidensAndNarrows();
    void endTimesUpWhileSessionContinues();
    void recommend();
    void stepMinutes_data();
    void stepMinutes();
    void canStart_data();
    void canStart();
    void startInputFollowsBoardOrder();
    void sprintChoices();
    void dropCarriedText();
};

// A sprint item with an identifier takes its text, or else the issue's name, as body and puts the
// identifier before it in the title: I-1 and T give "I-1 · T". With no identifier the name is
// ignored: the text is both title and body, and an empty text is replaced by the message for a
// lost item.
void tst_TodayBoard::rowFromItem_data()
{
    QTest::addColumn<Item>("item");
    QTest::addColumn<BoardKind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("identifier"); // null = absent
    QTest::addColumn<bool>("issueFields");

    const QString none;
    const QString lost = u"연결이 끊긴 업무"_s;
    QTest::addRow("sprint: identifier and name, no text")
        << item(u"1"_s, u"sprint"_s, {}, false, issue(u"I-1"_s, u"N"_s)) << BoardKind::sprint << u"I-1 · N"_s
        << u"N"_s << u"I-1"_s << true;
    QTest::addRow("sprint: text wins over name")
        << item(u"1"_s, u"sprint"_s, u"T"_s, false, issue(u"I-1"_s, u"N"_s)) << BoardKind::sprint
        << u"I-1 · T"_s << u"T"_s << u"I-1"_s << true;
    QTest::addRow("sprint: neither text nor name")
        << item(u"1"_s, u"sprint"_s, {}, false, issue(u"I-1"_s)) << BoardKind::sprint << u"I-1"_s << u""_s
        << u"I-1"_s << true;
    QTest::addRow("sprint: empty name") << item(u"1"_s, u"sprint"_s, {}, false, issue(u"I-1"_s, u""_s))
                                        << BoardKind::sprint << u"I-1"_s << u""_s << u"I-1"_s << true;
    // Priority, due date and assignee do not depend on the identifier, so they survive although
    // the row shows the message for a lost item.
    QTest::addRow("sprint: issue without identifier keeps its fields")
        << item(u"1"_s, u"sprint"_s, {}, false, issue(std::nullopt, u"N"_s)) << BoardKind::sprint << lost
        << lost << none << true;
    // An empty identifier counts as none, so the title has no separator in front of T.
    QTest::addRow("sprint: empty identifier")
        << item(u"1"_s, u"sprint"_s, u"T"_s, false, issue(u""_s, u"N"_s)) << BoardKind::sprint << u"T"_s
        << u"T"_s << none << true;
    QTest::addRow("sprint: no issue")
        << item(u"1"_s, u"sprint"_s) << BoardKind::sprint << lost << lost << none << false;
    QTest::addRow("whirlwind: empty text")
        << item(u"1"_s) << BoardKind::whirlwind << lost << lost << none << false;
    QTest::addRow("whirlwind: text") << item(u"1"_s, u"whirlwind"_s, u"T"_s) << BoardKind::whirlwind << u"T"_s
                                     << u"T"_s << none << false;
    // The kind is compared with case: "Sprint" is not "sprint", so the row becomes whirlwind and
    // takes nothing from the issue.
    QTest::addRow("other kind with an issue is a plain task")
        << item(u"1"_s, u"Sprint"_s, u"T"_s, false, issue(u"I-1"_s, u"N"_s)) << BoardKind::whirlwind << u"T"_s
        << u"T"_s << none << false;
}

void tst_TodayBoard::rowFromItem()
{
    QFETCH(Item, item);
    QFETCH(BoardKind, kind);
    QFETCH(QString, title);
    QFETCH(QString, body);
    QFETCH(QString, identifier);
    QFETCH(bool, issueFields);

    const TodayBoard board(mine({ scrum(u"s"_s, { item }) }), {}, {});
    const BoardRow &row = board.cards.at(0).rows.at(0);
    QCOMPARE(row.kind, kind);
    QCOMPARE(row.title, title);
    QCOMPARE(row.body, body);
    // A null string stands for an absent identifier here, while an empty one would be compared as
    // a real value.
    QCOMPARE(row.issueIdentifier, identifier.isNull() ? std::nullopt : std::optional(identifier));
    QCOMPARE(row.itemId, item.id);
    QCOMPARE(row.text, item.text);
    QCOMPARE(row.done, item.done);
    // The kind is also kept as it was read, so an unknown one such as "Sprint" is not lost when it
    // is mapped to whirlwind.
    QCOMPARE(row.kindAsRead, item.kind);
    QCOMPARE(row.priority, issueFields ? std::optional(u"high"_s) : std::nullopt);
    QCOMPARE(row.dueDate, issueFields ? std::optional(u"2026-03-05"_s) : std::nullopt);
    QCOMPARE(row.assigneeId, issueFields ? std::optional(u"m9"_s) : std::nullopt);
}

void tst_TodayBoard::cardsAndProjects()
{
    const MineResponse doc = mine({ scrum(u"s1"_s, {}, u"p1"_s, std::nullopt),
        scrum(u"s2"_s, {}, u"p2"_s, u""_s), scrum(u"s3"_s, {}, std::nullopt, u"C"_s) });
    const QList<ProjectRef> projects { { u"p3"_s, u"Three"_s }, { u"p1"_s, u"One"_s },
        { u"p4"_s, u"Four"_s } };
    const TodayBoard board(doc, {}, projects);

    QCOMPARE(board.cards.size(), 3);
    QCOMPARE(board.cards.at(0).projectName, u"프로젝트"_s);
    // Only an absent project name gets the default; an empty one is taken as it is.
    QCOMPARE(board.cards.at(1).projectName, u""_s);
    QCOMPARE(board.cards.at(2).projectName, u"C"_s);
    QCOMPARE(board.cards.at(0).revision, u"r1"_s);
    // p1 already has a scrum, so p3 and p4 remain, in the order given. s2 belongs to a project
    // outside the list and s3 has no project id, so neither removes anything.
    QCOMPARE(board.projectsWithoutScrum, (QList<ProjectRef> { projects.at(0), projects.at(2) }));
    QCOMPARE(board.minutesText, u"120"_s);
    QVERIFY(!board.recommended && !board.sessionActive && !board.timesUp);

    TodayBoard typed(doc, { carriedText(u"t"_s) }, {});
    typed.minutesText = u"abc"_s;
    // The first load takes over the minutes typed on the earlier board, even if they are no
    // number, but not its carried text.
    const TodayBoard first = TodayBoard::firstLoad(day(), projects, typed);
    QCOMPARE(first.minutesText, u"abc"_s);
    QVERIFY(first.carriedTexts.isEmpty() && first.appliedCarryOver().isEmpty());
    QCOMPARE(first.cards.size(), 2);
}

void tst_TodayBoard::progress_data()
{
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("full");
    QTest::addRow("2 of 3") << 2 << 3 << u"완료 2/3 · 67%"_s << false;
    // An empty card has to give 0% without dividing by zero.
    QTest::addRow("empty") << 0 << 0 << u"완료 0/0 · 0%"_s << false;
    // 1 of 8 is 12.5%, which becomes 13.
    QTest::addRow("half rounds up") << 1 << 8 << u"완료 1/8 · 13%"_s << false;
    QTest::addRow("1 of 3") << 1 << 3 << u"완료 1/3 · 33%"_s << false;
    QTest::addRow("49 rows") << 49 << 49 << u"완료 49/49 · 100%"_s << false;
    // A card is full from 50 rows on, however many of them are done.
    QTest::addRow("50 rows") << 0 << 50 << u"완료 0/50 · 0%"_s << true;
}

void tst_TodayBoard::progress()
{
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(QString, text);
    QFETCH(bool, full);

    BoardCard card;
    for (int i = 0; i < total; ++i) {
        BoardRow row;
        row.itemId = QString::number(i);
        // The card is given no count of its own, so progress has to be found from the done flags
        // of its rows.
        row.done = i < done;
        card.rows.append(row);
    }
    QCOMPARE(card.progressText(), text);
    QCOMPARE(card.progress().done, done);
    QCOMPARE(card.isFull(), full);
}

void tst_TodayBoard::buildFromCarryOver()
{
    // An entry becomes a selection if it has both ids and its row is there and open, and a carried
    // text if it has a text and no ids. The entry with only a scrum id and the blank one are
    // neither. An empty text still counts as a text.
    const QList<CarryOver> carry {
        carried(u"s1"_s, u"b"_s),
        carried(u"s1"_s, u"d"_s), // done today
        carried(u"s9"_s, u"zz"_s), // no such scrum
        CarryOver { u"s1"_s, std::nullopt, u"scrum only"_s },
        carriedText(u"free"_s),
        carriedText(u""_s),
        CarryOver {},
    };
    const TodayBoard board(day(u"m1"_s), carry, {});
    QCOMPARE(board.selection, (QSet<ItemRef> { r("s1", "b") }));
    QCOMPARE(board.carriedTexts, (QStringList { u"free"_s, u""_s }));
    // The whole list is remembered, including entries that had no effect. A later refresh compares
    // against it to see whether the carry-over is new.
    QCOMPARE(board.appliedCarryOver(), carry);
    QCOMPARE(board.memberId, u"m1"_s);
    // Rows and texts count together: 1 + 2.
    QCOMPARE(board.selectedCount(), 3);
}

// Reload keeps what the user picked (c, "typed"); a rebuild takes the selection and the carried
// texts from the carry-over it is built from.
void tst_TodayBoard::refresh_data()
{
    // In every row where a session starts or ends, the board is rebuilt. With no such change it
    // reloads, except when it is idle, the carry-over is neither empty nor the applied one, and
    // the flag to adopt it is not set.
    QTest::addColumn<bool>("newActive");
    QTest::addColumn<bool>("oldActive");
    QTest::addColumn<QString>("carry"); // empty, same (as applied), different
    QTest::addColumn<bool>("adopt");
    // reload; reload+record (the carry-over becomes the applied one); rebuild:<carry>
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("adoptAfter");

    // During a session the carry-over is ignored, however new it is, and the next row shows that a
    // set flag then waits for a later refresh.
    QTest::addRow("active stays active") << true << true << u"different"_s << false << u"reload"_s << false;
    QTest::addRow("active stays active, flag untouched")
        << true << true << u"different"_s << true << u"reload"_s << true;
    // The rebuild at a session's start uses an empty carry-over although a different one is
    // delivered, so the board starts with nothing picked.
    QTest::addRow("session starts") << true << false << u"different"_s << false << u"rebuild:empty"_s
                                    << false;
    // An idle refresh uses up the flag even if there is nothing to adopt.
    QTest::addRow("idle, empty carry-over") << false << false << u"empty"_s << true << u"reload"_s << false;
    QTest::addRow("session ended, empty carry-over")
        << false << true << u"empty"_s << false << u"rebuild:empty"_s << false;
    QTest::addRow("idle, same carry-over") << false << false << u"same"_s << true << u"reload"_s << false;
    QTest::addRow("session ended, same carry-over")
        << false << true << u"same"_s << false << u"rebuild:same"_s << false;
    // The case the flag is for: the new list is recorded as applied, but the user's picks stay.
    QTest::addRow("idle, new carry-over adopted")
        << false << false << u"different"_s << true << u"reload+record"_s << false;
    // The flag does not help if the board itself still counts as active: the end of the session is
    // then noticed here and leads to a rebuild.
    QTest::addRow("session ended, new carry-over, flag set")
        << false << true << u"different"_s << true << u"rebuild:different"_s << false;
    QTest::addRow("idle, new carry-over")
        << false << false << u"different"_s << false << u"rebuild:different"_s << false;
    QTest::addRow("session ended, new carry-over")
        << false << true << u"different"_s << false << u"rebuild:different"_s << false;
}

void tst_TodayBoard::refresh()
{
    QFETCH(bool, newActive);
    QFETCH(bool, oldActive);
    QFETCH(QString, carry);
    QFETCH(bool, adopt);
    QFETCH(QString, action);
    QFETCH(bool, adoptAfter);

    const QList<CarryOver> applied { carried(u"s1"_s, u"a"_s) };
    const QMap<QString, QList<CarryOver>> carries {
        { u"empty"_s, {} },
        { u"same"_s, applied },
        { u"different"_s, { carried(u"s1"_s, u"b"_s), carriedText(u"carried"_s) } },
    };

    TodayBoard board(day(u"m1"_s), applied, {});
    // The flag can be set by ending a times-up phase. This has to come before the assignments
    // below, because endTimesUp(true) also clears sessionActive.
    if (adopt) {
        board.beginTimesUp({}, false);
        board.endTimesUp(true);
        QVERIFY(board.adoptsNextCarryOver());
    }
    board.sessionActive = oldActive;
    board.selection = { r("s1", "c"), r("s1", "d") }; // d is done and goes on any reload
    board.carriedTexts = { u"typed"_s };
    board.minutesText = u"90"_s;

    // The new document names no member: both paths keep the one already known.
    MineResponse next = day();
    // The extra row in s2 shows that both paths take in the new document.
    next.scrums[1].items.append(item(u"y"_s));
    board.refresh(next, carries.value(carry), {}, newActive);

    QCOMPARE(board.cards.at(1).rows.size(), 2);
    QCOMPARE(board.memberId, u"m1"_s);
    QCOMPARE(board.minutesText, u"90"_s);
    QCOMPARE(board.adoptsNextCarryOver(), adoptAfter);
    if (action.startsWith(u"reload")) {
        QCOMPARE(board.selection, (QSet<ItemRef> { r("s1", "c") }));
        QCOMPARE(board.carriedTexts, QStringList { u"typed"_s });
        QCOMPARE(board.sessionActive, oldActive);
        // Only the recording variant replaces the applied list; a plain reload keeps the old one,
        // even when the delivered list is empty.
        QCOMPARE(board.appliedCarryOver(), action == u"reload+record" ? carries.value(carry) : applied);
    } else {
        // The word after the colon names the list that the rebuild must have used.
        const QList<CarryOver> from = carries.value(action.section(u':', 1));
        // A rebuild must match a board built afresh from that list; the member id and the typed
        // minutes, checked above, are what it carries over.
        const TodayBoard expected(next, from, {});
        QCOMPARE(board.selection, expected.selection);
        QCOMPARE(board.carriedTexts, expected.carriedTexts);
        QCOMPARE(board.appliedCarryOver(), from);
        QCOMPARE(board.sessionActive, newActive);
    }
}

void tst_TodayBoard::endedTimesUpThenTwoRefreshes_data()
{
    QTest::addColumn<bool>("sameAgain");
    QTest::addColumn<QSet<ItemRef>>("selectionAfterSecond");
    QTest::addRow("second carry-over equals the first")
        << true << QSet<ItemRef> { r("s1", "a"), r("s2", "x") };
    QTest::addRow("second carry-over differs") << false << QSet<ItemRef> { r("s1", "c") };
}

void tst_TodayBoard::endedTimesUpThenTwoRefreshes()
{
    QFETCH(bool, sameAgain);
    QFETCH(QSet<ItemRef>, selectionAfterSecond);

    TodayBoard board(day(), {}, {});
    // Going from idle to active makes the board note the running session, which endTimesUp has to
    // undo below.
    board.refresh(day(), {}, {}, true);
    // Keeping the current items selects a at once and adds "memo" to the carried texts.
    board.beginTimesUp({ sessionItem(u"s1"_s, u"a"_s, u"A"_s), sessionItem({}, {}, u"memo"_s) }, true);
    QVERIFY(board.toggleSelection(r("s2", "x")));
    board.endTimesUp(true);
    QVERIFY(!board.sessionActive);

    // The finished session hands over its items as carry-over; the choice made above stands.
    const QList<CarryOver> first { carried(u"s1"_s, u"a"_s), carried(u"s1"_s, u"b"_s),
        carriedText(u"memo"_s) };
    board.refresh(day(), first, {}, false);
    // The carry-over also holds b, yet b is not selected: adopting a list records it without
    // applying it.
    QCOMPARE(board.selection, (QSet<ItemRef> { r("s1", "a"), r("s2", "x") }));
    QCOMPARE(board.carriedTexts, QStringList { u"memo"_s });
    QCOMPARE(board.appliedCarryOver(), first);
    QVERIFY(!board.adoptsNextCarryOver());

    const QList<CarryOver> second { carried(u"s1"_s, u"c"_s) };
    // If the first list comes again it equals the applied one, so the picks stay. A different list
    // now rebuilds the board, as the flag is used up: c replaces a and x, and "memo" goes.
    board.refresh(day(), sameAgain ? first : second, {}, false);
    QCOMPARE(board.selection, selectionAfterSecond);
    QCOMPARE(board.carriedTexts, sameAgain ? QStringList { u"memo"_s } : QStringList());
}

void tst_TodayBoard::reloadKeepsMemberAndPrunes()
{
    TodayBoard board(
        day(u"m1"_s), { carried(u"s1"_s, u"a"_s), carriedText(u"t"_s) }, { { u"p1"_s, u"One"_s } });
    board.recommended = r("s1", "b");
    MineResponse next = day();
    next.scrums[0].items[0].done = true;
    board.reload(next, {});
    // Item a is done in the new document, so its selection goes.
    QVERIFY(board.selection.isEmpty());
    QCOMPARE(board.memberId, u"m1"_s);
    // A carried text has no row that could be done or missing, so a reload keeps it.
    QCOMPARE(board.carriedTexts, QStringList { u"t"_s });
    QCOMPARE(board.recommended, r("s1", "b"));
    // The project list is not kept: the reload was given an empty one.
    QVERIFY(board.projectsWithoutScrum.isEmpty());

    board.reload(day(u"m2"_s), {});
    // A member named by the new document replaces the known one; only an absent id leaves it
    // alone.
    QCOMPARE(board.memberId, u"m2"_s);
}

void tst_TodayBoard::apply()
{
    TodayBoard board(mine({ scrum(u"s1"_s, { item(u"a"_s), item(u"b"_s) }, u"p1"_s, u"Old"_s) }),
        { carried(u"s1"_s, u"a"_s), carried(u"s1"_s, u"b"_s) }, {});
    const TodayBoard before = board;
    // A scrum that has no card is ignored and must not add one.
    board.apply(scrum(u"s9"_s, {}));
    QCOMPARE(board, before);

    // The answer to a write may leave out the project's id and name; the card then keeps its own,
    // while revision and rows are replaced.
    Scrum written = scrum(u"s1"_s, { item(u"a"_s, u"whirlwind"_s, {}, true), item(u"b"_s), item(u"n"_s) },
        std::nullopt, std::nullopt);
    written.revision = u"r2"_s;
    board.apply(written);
    const BoardCard &card = board.cards.at(0);
    QCOMPARE(card.projectName, u"Old"_s);
    QCOMPARE(card.projectId, u"p1"_s);
    QCOMPARE(card.revision, u"r2"_s);
    QCOMPARE(card.rows.size(), 3);
    // Item a came back done and leaves the selection, b stays, and the new n is not picked by
    // itself.
    QCOMPARE(board.selection, (QSet<ItemRef> { r("s1", "b") }));

    written.projectName = u"New"_s;
    board.apply(written);
    QCOMPARE(board.cards.at(0).projectName, u"New"_s);
}

void tst_TodayBoard::selectable_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("timesUp"); // 0 none, 1 open, 2 kept
    QTest::addColumn<ItemRef>("ref");
    QTest::addColumn<bool>("selectable");

    QTest::addRow("open row") << false << 0 << r("s1", "a") << true;
    QTest::addRow("done row") << false << 0 << r("s1", "d") << false;
    QTest::addRow("unknown item") << false << 0 << r("s1", "zz") << false;
    // Item a exists only in s1, so both ids have to match.
    QTest::addRow("item of another scrum") << false << 0 << r("s2", "a") << false;
    // A running session locks the board until its time is up.
    QTest::addRow("session running") << true << 0 << r("s1", "a") << false;
    QTest::addRow("times up: other item") << true << 1 << r("s1", "b") << true;
    // The session's own items follow the choice to keep them and cannot be picked singly before
    // that choice is made.
    QTest::addRow("times up: the session's item") << true << 1 << r("s1", "a") << false;
    QTest::addRow("times up kept: the session's item") << true << 2 << r("s1", "a") << true;
    // Keeping the session's items does not open rows that are done.
    QTest::addRow("times up: done row") << true << 2 << r("s1", "d") << false;
}

void tst_TodayBoard::selectable()
{
    QFETCH(bool, active);
    QFETCH(int, timesUp);
    QFETCH(ItemRef, ref);
    QFETCH(bool, selectable);

    TodayBoard board(day(), {}, {});
    board.sessionActive = active;
    if (timesUp > 0)
        board.beginTimesUp({ sessionItem(u"s1"_s, u"a"_s, u"A"_s) }, false);
    // Starts from an empty selection, so that isSelected below reflects the toggle alone.
    board.selection.clear();
    // The field is set directly, so the session's item is still unselected when the toggle is
    // tried.
    if (timesUp == 2)
        board.timesUp->keep = true;

    QCOMPARE(board.isSelectable(ref), selectable);
    QCOMPARE(board.toggleSelection(ref), selectable);
    QCOMPARE(board.isSelected(ref), selectable);
    if (selectable) {
        // The second toggle deselects and still returns true: the result says that the toggle was
        // allowed, not that the row is now selected.
        QVERIFY(board.toggleSelection(ref));
        QVERIFY(!board.isSelected(ref));
    }
}

void tst_TodayBoard::keepCurrentWidensAndNarrows()
{
    TodayBoard board(day(), {}, {});
    board.sessionActive = true;
    board.carriedTexts = { u"B"_s };
    const QList<FocusStatus::Item> items {
        sessionItem(u"s1"_s, u"a"_s, u"A"_s),
        sessionItem(u"s1"_s, u"d"_s, u"done"_s),
        sessionItem(u"s1"_s, {}, u"scrum only"_s),
        sessionItem({}, {}, u"B"_s),
        sessionItem({}, {}, u""_s),
        sessionItem({}, u"i"_s, u"C"_s),
    };
    board.beginTimesUp(items, true);
    // References need both ids, and the done d is among them. The item with only a scrum id drops
    // out.
    QCOMPARE(board.timesUp->refs, (QList<ItemRef> { r("s1", "a"), r("s1", "d") }));
    // An item without a scrum id counts by its text even if it has an item id, as C does. Unlike
    // in a carry-over, an empty text is dropped.
    QCOMPARE(board.timesUp->texts, (QStringList { u"B"_s, u"C"_s }));
    QVERIFY(board.timesUp->keep);
    // d belongs to the session but is done, so it is not selected.
    QCOMPARE(board.selection, (QSet<ItemRef> { r("s1", "a") }));
    // B was there already and is not added twice.
    QCOMPARE(board.carriedTexts, (QStringList { u"B"_s, u"C"_s }));

    board.setKeepCurrent(true); // unchanged choice: nothing happens
    QCOMPARE(board.carriedTexts.size(), 2);

    QVERIFY(board.toggleSelection(r("s1", "b")));
    board.setKeepCurrent(false);
    // Narrowing removes only the session's own item; b was picked by the user and stays.
    QCOMPARE(board.selection, (QSet<ItemRef> { r("s1", "b") }));
    // B goes as well, although it was on the board before the phase began, because texts are
    // matched by content.
    QVERIFY(board.carriedTexts.isEmpty());

    // A fresh times-up state replaces the old one and starts undecided.
    board.beginTimesUp({ sessionItem(u"s2"_s, u"x"_s, u"X"_s) }, false);
    QCOMPARE(*board.timesUp, (TimesUpCurrent { { r("s2", "x") }, {}, false }));
    QCOMPARE(board.selection, (QSet<ItemRef> { r("s1", "b") }));
}

void tst_TodayBoard::endTimesUpWhileSessionContinues()
{
    TodayBoard board(day(), {}, {});
    board.endTimesUp(false); // no times-up: nothing
    board.sessionActive = true;
    board.beginTimesUp({ sessionItem(u"s1"_s, u"a"_s, u"A"_s), sessionItem({}, {}, u"T"_s) }, true);
    // The open times-up phase lifts the lock of the running session.
    QVERIFY(!board.selectionLocked());
    // With false the session goes on: its items and texts leave the board again, the lock returns
    // and the next carry-over is not adopted. With true the picks would stay.
    board.endTimesUp(false);
    QVERIFY(!board.timesUp);
    QVERIFY(board.selection.isEmpty());
    QVERIFY(board.carriedTexts.isEmpty());
    QVERIFY(board.sessionActive);
    QVERIFY(board.selectionLocked());
    QVERIFY(!board.adoptsNextCarryOver());
}

void tst_TodayBoard::recommend()
{
    const MineResponse doc
        = mine({ scrum(u"s1"_s, { item(u"w"_s), item(u"i"_s, u"sprint"_s, {}, false, issue(u"I"_s)) }) });

    TodayBoard board(doc, {}, {});
    // The sprint item is preferred although w comes first. The result says whether the item was
    // also selected, not whether one was recommended.
    QVERIFY(board.recommend({}, true));
    QCOMPARE(board.recommended, r("s1", "i"));
    QCOMPARE(board.selection, (QSet<ItemRef> { r("s1", "i") }));

    // Something is already picked: recommended, not selected.
    board.selection = { r("s1", "w") };
    QVERIFY(!board.recommend({}, true));
    QCOMPARE(board.recommended, r("s1", "i"));
    QCOMPARE(board.selection, (QSet<ItemRef> { r("s1", "w") }));

    // Carried texts wait: only a carried-over item may be recommended next to them.
    const QList<CarryOver> carry { carried(u"s1"_s, u"w"_s), carriedText(u"T"_s) };
    TodayBoard carriedBoard(doc, carry, {});
    carriedBoard.selection.clear();
    // This list names no item, so nothing qualifies, not even the sprint item.
    QVERIFY(!carriedBoard.recommend({ carriedText(u"T"_s) }, true));
    QVERIFY(!carriedBoard.recommended);
    QVERIFY(carriedBoard.recommend(carry, false) == false);
    // The carried w wins over the sprint item i, but the waiting text counts as a choice, so w is
    // not selected.
    QCOMPARE(carriedBoard.recommended, r("s1", "w"));

    board.sessionActive = true;
    QVERIFY(!board.recommend({}, true));
    // A running session also removes the recommendation made earlier.
    QVERIFY(!board.recommended);
    board.beginTimesUp({}, false);
    // The session flag is cleared so that only the open times-up phase can be what prevents a
    // recommendation.
    board.sessionActive = false;
    QVERIFY(!board.recommend({}, true));
    QVERIFY(!board.recommended);
}

void tst_TodayBoard::stepMinutes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QString>("result");
    QTest::addRow("floor") << u"30"_s << -30 << u"30"_s;
    // Text that is no number, or no multiple of 30, is replaced by 120 before the step: 120 - 30 =
    // 90 here, and 120 + 30 = 150 for 45 below.
    QTest::addRow("unparsable starts from 120") << u"abc"_s << -30 << u"90"_s;
    QTest::addRow("off-step starts from 120") << u"45"_s << 30 << u"150"_s;
    QTest::addRow("ceiling") << u"600"_s << 30 << u"600"_s;
    QTest::addRow("up") << u"120"_s << 30 << u"150"_s;
    // The result is held to 30 through 600, so 60 - 600 = -540 gives 30.
    QTest::addRow("far below") << u"60"_s << -600 << u"30"_s;
}

void tst_TodayBoard::stepMinutes()
{
    QFETCH(QString, text);
    QFETCH(int, delta);
    QFETCH(QString, result);
    TodayBoard board;
    board.minutesText = text;
    board.stepMinutes(delta);
    QCOMPARE(board.minutesText, result);
}

void tst_TodayBoard::canStart_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("texts");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<bool>("canStart");
    QTest::addRow("nothing selected") << 0 << 0 << u"120"_s << false;
    QTest::addRow("one text") << 0 << 1 << u"120"_s << true;
    // The limit of 20 covers rows and texts together: 15 + 5 passes, 15 + 6 does not.
    QTest::addRow("twenty") << 15 << 5 << u"600"_s << true;
    QTest::addRow("twenty-one") << 15 << 6 << u"120"_s << false;
    // Starting does not fall back to 120 as stepMinutes does; minutes off the step of 30 are
    // refused.
    QTest::addRow("off-step minutes") << 1 << 0 << u"45"_s << false;
    QTest::addRow("empty minutes") << 1 << 0 << u""_s << false;
}

void tst_TodayBoard::canStart()
{
    QFETCH(int, rows);
    QFETCH(int, texts);
    QFETCH(QString, minutes);
    QFETCH(bool, canStart);
    TodayBoard board;
    // These references have no rows on the empty board; canStart counts the selection as it
    // stands.
    for (int i = 0; i < rows; ++i)
        board.selection.insert({ u"s"_s, QString::number(i) });
    for (int i = 0; i < texts; ++i)
        board.carriedTexts.append(QString::number(i));
    board.minutesText = minutes;
    QCOMPARE(board.canStart(), canStart);
}

void tst_TodayBoard::startInputFollowsBoardOrder()
{
    TodayBoard board(day(), {}, {});
    // Picked as x, c, a but sent as a, c, x: a set has no order of its own, so the rows of the
    // board give it.
    for (const ItemRef &ref : { r("s2", "x"), r("s1", "c"), r("s1", "a") })
        QVERIFY(board.toggleSelection(ref));
    board.selection.insert(r("s1", "gone")); // no row: not sent
    board.carriedTexts = { u"first"_s, u"a/b \"q\""_s };

    // QJsonObject keeps its keys sorted, so the text can be compared as a whole. The texts follow
    // the rows in list order, and 90 comes from the argument, not from minutesText.
    const QByteArray json = QJsonDocument(board.startInput(90)).toJson(QJsonDocument::Compact);
    QCOMPARE(json,
        QByteArray("{\"items\":[{\"itemId\":\"a\",\"scrumId\":\"s1\"},{\"itemId\":\"c\",\"scrumId\":\"s1\"},"
                   "{\"itemId\":\"x\",\"scrumId\":\"s2\"},{\"text\":\"first\"},{\"text\":\"a/b \\\"q\\\"\"}],"
                   "\"plannedMinutes\":90}"));
}

void tst_TodayBoard::sprintChoices()
{
    const TodayBoard board(
        mine({ scrum(
            u"s1"_s, { item(u"1"_s, u"sprint"_s, {}, false, issue(u"I-1"_s)), item(u"2"_s, u"sprint"_s) }) }),
        {}, {});
    const QList<SprintCandidate> candidates {
        { u"I-2"_s, u"two"_s, {}, {}, {} },
        { u"I-1"_s, u"one"_s, {}, {}, {} },
        { u""_s, u"nameless"_s, {}, {}, {} },
        { u"I-0"_s, u""_s, {}, {}, {} },
    };
    // I-1 is already on the card and the candidate without identifier cannot be referred to, so
    // both drop out. An empty name does no harm, and the item without an issue excludes nothing.
    QCOMPARE(TodayBoard::sprintChoices(board.cards.at(0), candidates),
        (QList<SprintCandidate> { candidates.at(0), candidates.at(3) }));
}

void tst_TodayBoard::dropCarriedText()
{
    TodayBoard board;
    board.carriedTexts = { u"a"_s, u"b"_s, u"c"_s };
    // Positions outside the list are ignored; 3 is one past the last of three texts.
    board.dropCarriedText(-1);
    board.dropCarriedText(3);
    QCOMPARE(board.carriedTexts.size(), 3);
    board.dropCarriedText(1);
    QCOMPARE(board.carriedTexts, (QStringList { u"a"_s, u"c"_s }));
}

QTEST_GUILESS_MAIN(tst_TodayBoard)
#include "tst_TodayBoard.moc"
