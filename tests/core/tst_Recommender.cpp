/*
 * Checks the recommendation rules, the priority ranking and the due-date parsing against tables of
 * small hand-built boards. Qt Test calls the slot whose name ends in _data first, then the
 * matching test slot once for every row it added. Boards are put together from rows by sprint,
 * whirlwind and card, while item references travel through the tables as scrum/item text that ref
 * turns back into values. An absent member, priority or date travels as a null string, which the
 * test slots convert to std::nullopt.
 */
#include "today/Recommender.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tavolet;

// Lets the list type travel through a test column, which stores its values by Qt meta-type. The
// macro specializes a Qt template, so it has to stay outside any namespace.
Q_DECLARE_METATYPE(QList<tavolet::BoardCard>)

namespace {

// The optional arguments are positional: a row that needs a later one passes {} for those before
// it, and {} leaves that field absent.
BoardRow sprint(const QString &id, const std::optional<QString> &priority = {},
    const std::optional<QString> &due = {}, const std::optional<QString> &assignee = {}, bool done = false)
{
    BoardRow r;
    r.itemId = id;
    r.kind = BoardKind::sprint;
    r.priority = priority;
    r.dueDate = due;
    r.assigneeId = assignee;
    r.done = done;
    return r;
}

// Priority, due date and assignee keep the defaults of BoardRow, since no row here needs them on
// this kind of item.
BoardRow whirlwind(const QString &id, bool done = false)
{
    BoardRow r;
    r.itemId = id;
    r.kind = BoardKind::whirlwind;
    r.done = done;
    return r;
}

// Only the scrum id and the rows vary between the boards; the other fields hold fixed fillers.
BoardCard card(const QString &scrumId, const QList<BoardRow> &rows)
{
    return BoardCard { scrumId, std::nullopt, u"P"_s, std::nullopt, rows };
}

/// "s/i" → the reference; the empty text → absent.
std::optional<ItemRef> ref(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // The text must contain a slash, because at(1) asserts when there is no second part. A second
    // slash would cut the item id short.
    const QStringList parts = text.split(u'/');
    return ItemRef { parts.at(0), parts.at(1) };
}

// A null pointer means absent, while "" gives a present but empty string. The bytes are read as
// UTF-8, which the Korean priority words depend on.
std::optional<QString> opt(const char *text)
{
    return text ? std::optional(QString::fromUtf8(text)) : std::nullopt;
}

} // namespace

class tst_Recommender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recommend_data();
    void recommend();
    void priorityRank_data();
    void priorityRank();
    void dueDate_data();
    void dueDate();
};

void tst_Recommender::recommend_data()
{
    QTest::addColumn<QList<BoardCard>>("cards");
    QTest::addColumn<QStringList>("carryOver");
    QTest::addColumn<QString>("memberId"); // null = absent
    QTest::addColumn<QString>("expected"); // "scrum/item", empty = none

    // Null rather than merely empty: recommend() tells the two apart and would pass an empty
    // string on as a real member id.
    const QString noMember;
    const QString me = u"m1"_s;
    const auto urgent = opt("긴급");

    QTest::addRow("all done") << QList { card(
        u"s1"_s, { sprint(u"a"_s, urgent, {}, {}, true), whirlwind(u"w"_s, true) }) }
                              << QStringList() << noMember << QString();
    // The carry-over list names an item that is on no card, so it must not be returned.
    QTest::addRow("empty board") << QList<BoardCard>() << QStringList { u"s1/a"_s } << noMember << QString();
    QTest::addRow("carried item beats an urgent issue")
        << QList { card(u"s1"_s, { sprint(u"u"_s, urgent), whirlwind(u"w"_s) }) } << QStringList { u"s1/w"_s }
        << noMember << u"s1/w"_s;
    // The carry-over list starts with s2/b, but s1/a comes first on the board and is expected.
    QTest::addRow("first carried item in board order, not carry-over order")
        << QList { card(u"s1"_s, { sprint(u"a"_s) }), card(u"s2"_s, { sprint(u"b"_s) }) }
        << QStringList { u"s2/b"_s, u"s1/a"_s } << noMember << u"s1/a"_s;
    // Item a is carried over but done, so the choice falls through to the ordinary ranking and
    // lands on b.
    QTest::addRow("carried item that is done does not count")
        << QList { card(u"s1"_s, { sprint(u"a"_s, {}, {}, {}, true), sprint(u"b"_s, opt("high")) }) }
        << QStringList { u"s1/a"_s } << noMember << u"s1/b"_s;
    // Both scrums hold an item called a. Matching on the item id alone would pick s1/a, so the
    // scrum id has to match too.
    QTest::addRow("carried reference of another scrum does not match")
        << QList { card(u"s1"_s, { sprint(u"a"_s) }), card(u"s2"_s, { whirlwind(u"a"_s) }) }
        << QStringList { u"s2/a"_s } << noMember << u"s2/a"_s;
    // Urgent ranks 4 and high ranks 3, so b wins although a has a date and stands earlier on the
    // board.
    QTest::addRow("higher rank beats board order")
        << QList { card(u"s1"_s, { sprint(u"a"_s, opt("high"), opt("2026-01-01")) }),
               card(u"s2"_s, { sprint(u"b"_s, urgent) }) }
        << QStringList() << noMember << u"s2/b"_s;
    QTest::addRow("lower rank with a date loses") << QList {
        card(u"s1"_s, { sprint(u"a"_s, opt("high")), sprint(u"b"_s, opt("low"), opt("2020-01-01")) })
    } << QStringList() << noMember << u"s1/a"_s;
    QTest::addRow("equal rank: a date beats none even later on the board")
        << QList { card(u"s1"_s, { sprint(u"a"_s, urgent), sprint(u"b"_s, urgent, opt("2026-03-10")) }) }
        << QStringList() << noMember << u"s1/b"_s;
    QTest::addRow("equal rank: no date never replaces a date")
        << QList { card(u"s1"_s, { sprint(u"a"_s, urgent, opt("2026-03-10")), sprint(u"b"_s, urgent) }) }
        << QStringList() << noMember << u"s1/a"_s;
    // Neither issue has a priority, so both rank 2 and the dates decide: 9 March comes before 10
    // March.
    QTest::addRow("equal rank: earlier date wins") << QList {
        card(u"s1"_s, { sprint(u"a"_s, {}, opt("2026-03-10")), sprint(u"b"_s, {}, opt("2026-03-09")) })
    } << QStringList() << noMember << u"s1/b"_s;
    QTest::addRow("full tie: earliest on the board")
        << QList { card(u"s1"_s, { sprint(u"a"_s, {}, opt("2026-03-10")) }),
               card(u"s2"_s, { sprint(u"b"_s, {}, opt("2026-03-10")) }) }
        << QStringList() << noMember << u"s1/a"_s;
    // The timestamp is cut to 2026-03-09, which is earlier than 2026-03-10, so b wins.
    QTest::addRow("timestamp counts as its date") << QList { card(
        u"s1"_s, { sprint(u"a"_s, {}, opt("2026-03-10")), sprint(u"b"_s, {}, opt("2026-03-09T23:00:00Z")) }) }
                                                  << QStringList() << noMember << u"s1/b"_s;
    // Since 3/10 does not parse, a counts as undated and loses to b, however late b is due.
    QTest::addRow("3/10 is no date") << QList {
        card(u"s1"_s, { sprint(u"a"_s, {}, opt("3/10")), sprint(u"b"_s, {}, opt("2026-12-31")) })
    } << QStringList() << noMember << u"s1/b"_s;
    QTest::addRow("spaced Urgent ranks 4")
        << QList { card(u"s1"_s, { sprint(u"a"_s, opt("high")), sprint(u"b"_s, opt("  Urgent ")) }) }
        << QStringList() << noMember << u"s1/b"_s;
    // Low ranks 1 and an absent priority ranks 2, so not even the early date saves a.
    QTest::addRow("low ranks below absent")
        << QList { card(u"s1"_s, { sprint(u"a"_s, opt("low"), opt("2020-01-01")), sprint(u"b"_s) }) }
        << QStringList() << noMember << u"s1/b"_s;
    // If an unknown word ranked above an absent priority, a would win. At an equal rank of 2, the
    // date on b decides.
    QTest::addRow("unknown priority ranks like absent")
        << QList { card(u"s1"_s, { sprint(u"a"_s, opt("whenever")), sprint(u"b"_s, {}, opt("2026-01-01")) }) }
        << QStringList() << noMember << u"s1/b"_s;
    // Issue a is urgent but belongs to m2, so for m1 the low-priority b is the best one left.
    QTest::addRow("someone else's issue is not in the pool") << QList {
        card(u"s1"_s, { sprint(u"a"_s, urgent, {}, opt("m2")), sprint(u"b"_s, opt("low"), {}, opt("m1")) })
    } << QStringList() << me << u"s1/b"_s;
    QTest::addRow("unassigned issue is in the pool")
        << QList { card(u"s1"_s, { sprint(u"a"_s, urgent, {}, opt("m2")), sprint(u"b"_s, opt("low")) }) }
        << QStringList() << me << u"s1/b"_s;
    QTest::addRow("no member id: every issue is in the pool") << QList {
        card(u"s1"_s, { sprint(u"a"_s, opt("low"), {}, opt("m1")), sprint(u"b"_s, urgent, {}, opt("m2")) })
    } << QStringList() << noMember << u"s1/b"_s;
    // The pool is empty because the one issue belongs to m2. Then w1 is skipped as done, and w2
    // comes before w3 on the board.
    QTest::addRow("empty pool: first open whirlwind")
        << QList { card(u"s1"_s, { whirlwind(u"w1"_s, true), sprint(u"a"_s, urgent, {}, opt("m2")) }),
               card(u"s2"_s, { whirlwind(u"w2"_s), whirlwind(u"w3"_s) }) }
        << QStringList() << me << u"s2/w2"_s;
    QTest::addRow("whirlwind never beats a pooled issue")
        << QList { card(u"s1"_s, { whirlwind(u"w"_s), sprint(u"a"_s, opt("low")) }) } << QStringList()
        << noMember << u"s1/a"_s;
    // With no whirlwind to fall back on, an empty pool gives no recommendation.
    QTest::addRow("only others' issues: none")
        << QList { card(u"s1"_s, { sprint(u"a"_s, urgent, {}, opt("m2")) }) } << QStringList() << me
        << QString();
}

void tst_Recommender::recommend()
{
    QFETCH(QList<BoardCard>, cards);
    QFETCH(QStringList, carryOver);
    QFETCH(QString, memberId);
    QFETCH(QString, expected);

    QList<ItemRef> refs;
    // The result of ref is dereferenced unchecked, so no carry-over entry in the table may be an
    // empty text.
    for (const QString &text : carryOver)
        refs.append(*ref(text));
    const std::optional<QString> member = memberId.isNull() ? std::nullopt : std::optional(memberId);
    // An empty expected text becomes std::nullopt here, so rows without a recommendation compare
    // against an absent result.
    QCOMPARE(Recommender::recommend(cards, refs, member), ref(expected));
}

void tst_Recommender::priorityRank_data()
{
    QTest::addColumn<QString>("priority"); // null = absent
    QTest::addColumn<int>("rank");
    QTest::addRow("긴급") << u"긴급"_s << 4;
    QTest::addRow("urgent") << u"urgent"_s << 4;
    // Surrounding whitespace of every kind used here (tab, newline, space) is ignored, and so is
    // letter case.
    QTest::addRow("URGENT with tab and newline") << u"\tURGENT\n"_s << 4;
    QTest::addRow("높음") << u" 높음"_s << 3;
    QTest::addRow("High") << u"High"_s << 3;
    QTest::addRow("absent") << QString() << 2;
    // This string is empty but not null, so it reaches priorityRank as a present value, unlike the
    // row above.
    QTest::addRow("empty") << u""_s << 2;
    QTest::addRow("medium") << u"medium"_s << 2;
    QTest::addRow("낮음") << u"낮음"_s << 1;
    QTest::addRow("low") << u"LOW "_s << 1;
}

void tst_Recommender::priorityRank()
{
    QFETCH(QString, priority);
    QFETCH(int, rank);
    QCOMPARE(Recommender::priorityRank(priority.isNull() ? std::nullopt : std::optional(priority)), rank);
}

void tst_Recommender::dueDate_data()
{
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("date"); // null = no date
    QTest::addRow("date") << u"2026-03-10"_s << u"2026-03-10"_s;
    QTest::addRow("timestamp") << u"2026-03-10T09:30:00.000Z"_s << u"2026-03-10"_s;
    // Text after the first ten characters is allowed, as long as those ten form the date.
    QTest::addRow("date and words") << u"2026-03-10 오전"_s << u"2026-03-10"_s;
    QTest::addRow("too short") << u"2026-3-10"_s << QString();
    QTest::addRow("slashes") << u"2026/03/10"_s << QString();
    QTest::addRow("month and day") << u"3/10"_s << QString();
    QTest::addRow("empty") << u""_s << QString();
    // Full-width digits count as digits in Unicode, so a general digit test would let them
    // through; plain ASCII digits are required.
    QTest::addRow("full-width digits") << u"２０２６-03-10"_s << QString();
    // A combining mark on the tenth character makes it a different character than the digit.
    QTest::addRow("combining mark on the tenth") << u"2026-03-10\u0301"_s << QString();
}

void tst_Recommender::dueDate()
{
    QFETCH(QString, due);
    QFETCH(QString, date);
    QCOMPARE(Recommender::dueDate(due), date.isNull() ? std::nullopt : std::optional(date));
}

// Starts a QCoreApplication, so the tests need no display. The include below brings in the
// generated meta-object code, which a Q_OBJECT class declared in a .cpp file needs.
QTEST_GUILESS_MAIN(tst_Recommender)
#include "tst_Recommender.moc"
