/*
 * Checks the commands TodayBoard builds from a card, without running them. JSON of a scrum is
 * decoded into a board, its card goes to one of the command functions, and the resulting
 * BoardCommand is compared by its input object or its final argument list. A save carries the full
 * item list, so these tests compare every item and not just the changed one. Save functions return
 * an empty optional when the change is not allowed; check, create and candidates return a command
 * directly.
 */
#include "today/TodayBoard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tavolet;

Q_DECLARE_METATYPE(tavolet::BoardCard)
Q_DECLARE_METATYPE(tavolet::BoardCommand)

namespace {

// A scrum as the tool answers it: integer ids and revision, a done sprint item shown by its issue
// name, texts with outer spaces and a slash, an item of a kind the board does not know.
const QByteArray scrumDocument = R"({"data": {"scrumId": 42, "projectId": "p1", "projectName": "Tavolet",
  "revision": 7, "items": [
    {"id": 1, "kind": "sprint", "issue": {"identifier": "TAV-1", "name": "Ring"}, "text": "", "done": true},
    {"id": "w1", "kind": "whirlwind", "text": "  spaced  text a/b ", "done": false},
    {"id": "s2", "kind": "sprint", "text": "no issue"},
    {"id": "s3", "kind": "sprint", "issue": {"name": "nameless", "priority": "high"}, "text": "t3"},
    {"id": "n1", "kind": "note", "text": "legacy kind"},
    {"id": "w2", "kind": "whirlwind", "text": "", "done": true}]}})";

/// Every item of scrumDocument exactly as a save must write it back.
QJsonArray keptItems()
{
    // Shows what the round trip changes: number ids become strings, an issue shrinks to its
    // identifier, and a missing `done` becomes false. Item s3 has an issue without an identifier,
    // so it gets no issueReference. The order is that of the document, and the indexes used in the
    // save table rely on it.
    return QJsonDocument::fromJson(R"([
    {"done": true, "id": "1", "issueReference": "TAV-1", "kind": "sprint", "text": ""},
    {"done": false, "id": "w1", "kind": "whirlwind", "text": "  spaced  text a/b "},
    {"done": false, "id": "s2", "kind": "sprint", "text": "no issue"},
    {"done": false, "id": "s3", "kind": "sprint", "text": "t3"},
    {"done": false, "id": "n1", "kind": "note", "text": "legacy kind"},
    {"done": true, "id": "w2", "kind": "whirlwind", "text": ""}])")
        .array();
}

BoardCard documentCard()
{
    // Decodes the document instead of filling a card by hand, so the saves are tested on what
    // decoding really keeps. The card is returned by value and so outlives the local board.
    TodayBoard board(
        MineResponse { u"2026-03-05"_s, { MineResponse::Scrum::decodeList(scrumDocument) }, {} }, {}, {});
    return board.cards.at(0);
}

// Row ids run from "0" to count - 1, which lets the limit tests name a row; the other row fields
// keep their defaults.
BoardCard cardWithRows(int count)
{
    BoardCard card { u"s"_s, std::nullopt, u"P"_s, std::nullopt, {} };
    for (int i = 0; i < count; ++i) {
        BoardRow row;
        row.itemId = QString::number(i);
        card.rows.append(row);
    }
    return card;
}

// Lets a table name the operation as text. `arg` is an issue identifier for addSprint and an item
// id for edit and remove; addWhirlwind ignores it.
std::optional<BoardCommand> build(
    const BoardCard &card, const QString &op, const QString &arg, const QString &text)
{
    if (op == u"addWhirlwind")
        return TodayBoard::saveCommandAddingWhirlwind(card, text);
    if (op == u"addSprint")
        return TodayBoard::saveCommandAddingSprint(card, arg);
    if (op == u"edit")
        return TodayBoard::saveCommandEditing(card, arg, text);
    if (op == u"remove")
        return TodayBoard::saveCommandRemoving(card, arg);
    // Aborts on a misspelt operation. Returning an empty optional would look like a refused change
    // and let a wrong row pass.
    qFatal("unknown operation");
}

QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

const QString tooLongMessage = u"500자까지 입력할 수 있어요."_s;
const QString emptyMessage = u"회오리 업무를 입력해 주세요."_s;

} // namespace

class tst_BoardCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saveKeepsEveryOtherItem_data();
    void saveKeepsEveryOtherItem();
    void saveArgumentsAreExact();
    void allowed_data();
    void allowed();
    void textProblem_data();
    void textProblem();
    void normalisedTextIsSent_data();
    void normalisedTextIsSent();
    void plainCommands_data();
    void plainCommands();
};

void tst_BoardCommand::saveKeepsEveryOtherItem_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QJsonArray>("items");

    const QJsonArray kept = keptItems();
    // Works on a copy of the kept items. The object taken from the array is a copy too, so it has
    // to be put back with replace.
    const auto with = [&](int index, const char *text) {
        QJsonArray items = kept;
        QJsonObject item = items.at(index).toObject();
        item.insert(u"text"_s, QString::fromUtf8(text));
        items.replace(index, item);
        return items;
    };
    const auto without = [&](int index) {
        QJsonArray items = kept;
        items.removeAt(index);
        return items;
    };

    // The new item has no id. Its text is sent normalised: the outer blanks go and the tab becomes
    // one space.
    QTest::addRow("add whirlwind")
        << u"addWhirlwind"_s << QString() << u" 새\t업무 "_s
        << (kept + object(R"({"done": false, "kind": "whirlwind", "text": "새 업무"})"));
    // Unlike a text, the identifier is sent as given, with its leading blank, and the item has no
    // `text` key.
    QTest::addRow("add sprint")
        << u"addSprint"_s << u" TAV-9"_s << QString()
        << (kept + object(R"({"done": false, "issueReference": " TAV-9", "kind": "sprint"})"));
    QTest::addRow("edit whirlwind") << u"edit"_s << u"w1"_s << u"edited"_s << with(1, "edited");
    QTest::addRow("edit done whirlwind") << u"edit"_s << u"w2"_s << u"x"_s << with(5, "x");
    QTest::addRow("edit item of unknown kind keeps its kind")
        << u"edit"_s << u"n1"_s << u"y"_s << with(4, "y");
    QTest::addRow("remove done sprint item") << u"remove"_s << u"1"_s << QString() << without(0);
    QTest::addRow("remove sprint item without identifier")
        << u"remove"_s << u"s3"_s << QString() << without(3);
    QTest::addRow("remove last") << u"remove"_s << u"w2"_s << QString() << without(5);
}

void tst_BoardCommand::saveKeepsEveryOtherItem()
{
    QFETCH(QString, op);
    QFETCH(QString, arg);
    QFETCH(QString, text);
    QFETCH(QJsonArray, items);

    const std::optional<BoardCommand> command = build(documentCard(), op, arg, text);
    // Must come before the arrows below, since reading through an empty optional is undefined; a
    // failed QVERIFY leaves the function.
    QVERIFY(command);
    QCOMPARE(command->cliPath, (QStringList { u"scrums"_s, u"items"_s, u"save"_s }));
    QCOMPARE(command->input.value(u"scrumId"), u"42"_s);
    QCOMPARE(command->input.value(u"items").toArray(), items);
    // Just scrumId and items: the revision travels as a separate command line option, not inside
    // the JSON.
    QCOMPARE(command->input.size(), 2);
    QCOMPARE(command->expectedRevision, u"7"_s);
    QVERIFY(command->changesCandidates);
    QCOMPARE(command->extraArguments(), (QStringList { u"--expected-revision"_s, u"7"_s }));
}

// Fixes the exact text of the arguments, which comparing JSON objects cannot do: keys in
// alphabetical order, no spaces, slashes not escaped, and the revision option after the payload.
void tst_BoardCommand::saveArgumentsAreExact()
{
    BoardCard card = documentCard();
    // Two rows are enough to show the form and keep the expected string readable.
    card.rows = card.rows.mid(0, 2);
    const QStringList args = TodayBoard::saveCommandAddingWhirlwind(card, u"회의/정리"_s)->arguments();
    QCOMPARE(args,
        (QStringList { u"scrums"_s, u"items"_s, u"save"_s, u"--json-data"_s,
            uR"({"items":[{"done":true,"id":"1","issueReference":"TAV-1","kind":"sprint","text":""},)"
            uR"({"done":false,"id":"w1","kind":"whirlwind","text":"  spaced  text a/b "},)"
            uR"({"done":false,"kind":"whirlwind","text":"회의/정리"}],"scrumId":"42"})"_s,
            u"--expected-revision"_s, u"7"_s }));

    card.revision.reset();
    const QStringList unguarded = TodayBoard::saveCommandRemoving(card, u"1"_s)->arguments();
    // Three command words, --json-data and its payload. Without a revision the option disappears
    // together with its value, instead of being sent empty.
    QCOMPARE(unguarded.size(), 5);
    QVERIFY(!unguarded.contains(u"--expected-revision"_s));
}

void tst_BoardCommand::allowed_data()
{
    QTest::addColumn<BoardCard>("card");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("allowed");

    const BoardCard doc = documentCard();
    // One such syllable is a single UTF-16 unit, so this text is exactly at the limit and one more
    // syllable exceeds it.
    const QString hangul500 = QString(500, u'가');
    QTest::addRow("whirlwind to 49 rows")
        << cardWithRows(49) << u"addWhirlwind"_s << QString() << u"t"_s << true;
    // A card holds at most 50 rows: with 49 an addition still fits, with 50 it is refused. Editing
    // and removing do not add a row, so the later rows for a full card expect them to work.
    QTest::addRow("whirlwind to 50 rows")
        << cardWithRows(50) << u"addWhirlwind"_s << QString() << u"t"_s << false;
    QTest::addRow("whirlwind of blanks") << doc << u"addWhirlwind"_s << QString() << u" \t\r\n "_s << false;
    QTest::addRow("whirlwind of 500 syllables") << doc << u"addWhirlwind"_s << QString() << hangul500 << true;
    QTest::addRow("whirlwind of 501 syllables")
        << doc << u"addWhirlwind"_s << QString() << hangul500 + u'가' << false;
    QTest::addRow("sprint to 49 rows")
        << cardWithRows(49) << u"addSprint"_s << u"TAV-9"_s << QString() << true;
    QTest::addRow("sprint to 50 rows")
        << cardWithRows(50) << u"addSprint"_s << u"TAV-9"_s << QString() << false;
    // The identifier is compared with the issues already on the card, so the same issue cannot be
    // added twice.
    QTest::addRow("sprint already on the card") << doc << u"addSprint"_s << u"TAV-1"_s << QString() << false;
    QTest::addRow("sprint without identifier") << doc << u"addSprint"_s << u""_s << QString() << false;
    QTest::addRow("edit sprint row") << doc << u"edit"_s << u"1"_s << u"t"_s << false;
    // A sprint row is refused because of its kind, even when it has no issue and shows its own
    // text.
    QTest::addRow("edit sprint row without issue") << doc << u"edit"_s << u"s2"_s << u"t"_s << false;
    QTest::addRow("edit unknown id") << doc << u"edit"_s << u"zz"_s << u"t"_s << false;
    QTest::addRow("edit to blanks") << doc << u"edit"_s << u"w1"_s << u"  "_s << false;
    QTest::addRow("edit to 501 syllables") << doc << u"edit"_s << u"w1"_s << hangul500 + u'가' << false;
    QTest::addRow("edit in a full card") << cardWithRows(50) << u"edit"_s << u"3"_s << u"t"_s << true;
    QTest::addRow("remove unknown id") << doc << u"remove"_s << u"zz"_s << QString() << false;
    QTest::addRow("remove from a full card")
        << cardWithRows(50) << u"remove"_s << u"0"_s << QString() << true;
}

void tst_BoardCommand::allowed()
{
    QFETCH(BoardCard, card);
    QFETCH(QString, op);
    QFETCH(QString, arg);
    QFETCH(QString, text);
    QFETCH(bool, allowed);
    QCOMPARE(build(card, op, arg, text).has_value(), allowed);
}

void tst_BoardCommand::textProblem_data()
{
    QTest::addColumn<QString>("text");
    // The next slot tells a null string from an empty one, so `none` must stay
    // default-constructed.
    QTest::addColumn<QString>("problem"); // null = none

    const QString none;
    const QString emoji = u"😀"_s;
    QTest::addRow("words") << u"  one\ttwo\nthree  "_s << none;
    QTest::addRow("empty") << u""_s << emptyMessage;
    QTest::addRow("blanks and line breaks") << u" \t\r\n\u3000 "_s << emptyMessage;
    // Control characters are removed before the check for emptiness, so nothing is left of this
    // text.
    QTest::addRow("control characters only") << u"\u0001\u007F"_s << emptyMessage;
    QTest::addRow("500 syllables") << QString(500, u'가') << none;
    QTest::addRow("501 syllables") << QString(501, u'가') << tooLongMessage;
    QTest::addRow("500 syllables in blanks") << u"  "_s + QString(500, u'가') + u"\n"_s << none;
    // Length is counted in UTF-16 units and the emoji takes two: 498 + 2 = 500 still fits, while
    // 499 + 2 = 501 in the next row does not.
    QTest::addRow("498 syllables and an emoji") << QString(498, u'가') + emoji << none;
    QTest::addRow("499 syllables and an emoji") << QString(499, u'가') + emoji << tooLongMessage;
    // The raw text has 799 units, but the limit applies after normalising: 250 + 1 + 249 = 500.
    QTest::addRow("a run of blanks counts once")
        << QString(250, u'가') + QString(300, u' ') + QString(249, u'가') << none;
}

void tst_BoardCommand::textProblem()
{
    QFETCH(QString, text);
    QFETCH(QString, problem);
    QCOMPARE(TodayBoard::textProblem(text), problem.isNull() ? std::nullopt : std::optional(problem));
}

void tst_BoardCommand::normalisedTextIsSent_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("sent");
    // Tab and line breaks are control characters as well, yet they must turn into a blank and not
    // be dropped, or the words would run together. The pair \r\n gives one blank.
    QTest::addRow("tab and line break between words") << u"  one\ttwo\r\nthree  "_s << u"one two three"_s;
    QTest::addRow("other Unicode blanks") << u"a\u00A0\u3000b\u2028c"_s << u"a b c"_s;
    // The literal suffix knows the length, so the text does not end at the embedded null
    // character.
    QTest::addRow("control characters removed") << u"a\u0000b\u001Fc\u007Fd"_s << u"abcd"_s;
    // Removal has to come before trimming. Trimming first would find no outer blanks here, and the
    // result would keep a space on each side of the letter.
    QTest::addRow("removed control leaves outer blank") << u"\u0001 a \u0002"_s << u"a"_s;
    QTest::addRow("quotes and slashes untouched") << u"a/b \"q\" \\"_s << u"a/b \"q\" \\"_s;
}

void tst_BoardCommand::normalisedTextIsSent()
{
    QFETCH(QString, raw);
    QFETCH(QString, sent);
    const BoardCard card = cardWithRows(1);
    const QJsonArray added
        = TodayBoard::saveCommandAddingWhirlwind(card, raw)->input.value(u"items").toArray();
    QCOMPARE(added.last().toObject().value(u"text").toString(), sent);

    BoardCard editable = card;
    // Sprint rows cannot be edited, so the row gets an editable kind; a refused edit would leave
    // the arrow below reading an empty optional.
    editable.rows[0].kind = BoardKind::whirlwind;
    const QJsonArray edited
        = TodayBoard::saveCommandEditing(editable, u"0"_s, raw)->input.value(u"items").toArray();
    QCOMPARE(edited.first().toObject().value(u"text").toString(), sent);
}

void tst_BoardCommand::plainCommands_data()
{
    QTest::addColumn<BoardCommand>("command");
    QTest::addColumn<QStringList>("arguments");

    const BoardCard card = documentCard();
    QTest::addRow("check") << TodayBoard::checkCommand(card, card.rows.at(1), true)
                           << QStringList { u"scrums"_s, u"items"_s, u"check"_s, u"--json-data"_s,
                                  uR"({"done":true,"itemId":"w1","scrumId":"42"})"_s };
    // The wanted state is passed in and sent as it is, not toggled from the row: this row is done
    // and is sent as false.
    QTest::addRow("uncheck") << TodayBoard::checkCommand(card, card.rows.at(0), false)
                             << QStringList { u"scrums"_s, u"items"_s, u"check"_s, u"--json-data"_s,
                                    uR"({"done":false,"itemId":"1","scrumId":"42"})"_s };
    QTest::addRow("create") << TodayBoard::createScrumCommand(u"p/1"_s, u"2026-03-05"_s)
                            << QStringList { u"scrums"_s, u"create"_s, u"--json-data"_s,
                                   uR"({"date":"2026-03-05","projectId":"p/1"})"_s };
    QTest::addRow("candidates") << TodayBoard::candidatesCommand(card)
                                << QStringList { u"scrums"_s, u"items"_s, u"candidates"_s, u"--json-data"_s,
                                       uR"({"scrumId":"42"})"_s };
}

void tst_BoardCommand::plainCommands()
{
    QFETCH(BoardCommand, command);
    QFETCH(QStringList, arguments);
    // These never guard on the revision, even though the card has one.
    QCOMPARE(command.arguments(), arguments);
    QVERIFY(!command.expectedRevision);
    QVERIFY(!command.changesCandidates);
}

QTEST_GUILESS_MAIN(tst_BoardCommand)
#include "tst_BoardCommand.moc"
