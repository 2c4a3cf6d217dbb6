/*
 * Checks how a focus status is decoded from JSON: what a full document yields, which documents
 * count as equal, and how a bad one fails. Test documents are mostly nested from two helpers:
 * session() yields a member that begins with a comma, and status() appends it to a minimal valid
 * object, so a row spells out just the part it is about. Decoding gets one fixed receipt time
 * throughout, which keeps results independent of the clock. Success is judged by comparing
 * statuses or single fields, failure by the kind, path and sometimes the text of the thrown
 * DecodingError.
 */
#include "focus/FocusJSON.h"
#include "focus/FocusStatus.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tavolet;

Q_DECLARE_METATYPE(tavolet::DecodingError::Kind)

namespace {

// Turns a test time into an Instant. qFatal() ends the process, so the dereference is not reached
// with an empty optional, and a typo in a test time cannot pass unnoticed.
Instant at(const QString &text)
{
    const auto instant = FocusJSON::parseISO8601(text);
    if (!instant)
        qFatal("bad instant in test: %s", qPrintable(text));
    return *instant;
}

// Lies years after the server times used in the documents, so mixing up receivedAt and serverNow
// would show in a comparison.
const Instant kReceivedAt = at(u"2030-01-01T00:00:00.123Z"_s);

// A minimal valid status with `extra` members appended to the top-level object.
QByteArray status(const QByteArray &extra = {})
{
    // The extra text is pasted in unchanged and must bring its own leading comma. With the default
    // empty argument the object closes right after serverNow.
    return R"({"enabled":true,"serverNow":"2025-03-04T01:02:03Z")" + extra + "}";
}

// A "session" member whose required fields other than the identifier are filled in.
QByteArray session(const QByteArray &extra)
{
    // The fixed fields end without a comma, so extra must start with one. An empty extra gives a
    // session with no id, which failures_data() uses on purpose. The adjacent raw strings are
    // joined before the additions run.
    return R"(,"session":{"startedAt":"2025-03-04T01:00:00Z","plannedMinutes":30,"workedSeconds":60,)"
           R"("elapsedSeconds":70)"
        + extra + "}";
}

QByteArray fixture(const QString &name)
{
    // The directory macro must expand to a string literal, because it is joined with the slash at
    // compile time.
    QFile file(QStringLiteral(TAVOLET_TEST_DATA_DIR "/") + name);
    // Ending the run here keeps a missing file from looking like a decoding failure on empty
    // input.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

} // namespace

// The first and last slots have no _data partner and run once; the others run once per row.
class tst_FocusStatus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fullDocument();
    void sameStatus_data();
    void sameStatus();
    void sessionID_data();
    void sessionID();
    void failures_data();
    void failures();
    void largeDocument();
};

void tst_FocusStatus::fullDocument()
{
    FocusStatus expected;
    expected.enabled = true;
    expected.serverNow = at(u"2025-03-04T01:30:00.250Z"_s);
    expected.receivedAt = kReceivedAt;

    FocusStatus::Session session;
    session.id = u"9001"_s;
    session.startedAt = at(u"2025-03-04T01:00:00Z"_s);
    // The figures fit together: half an hour after the start, 1800 seconds have elapsed, and the
    // break begun five minutes ago takes off 300, leaving 1500 worked. They are plain expected
    // values here; the test derives none of them.
    session.plannedMinutes = 60;
    session.workedSeconds = 1500;
    session.elapsedSeconds = 1800;
    session.items = {
        { u"sprint"_s, u"12"_s, u"it-1"_s, u"로그인 화면 정리"_s, true },
        { u"whirlwind"_s, u"12"_s, std::nullopt, QString(), false },
    };
    session.activeBreak
        = FocusStatus::ActiveBreak { u"b-7"_s, u"rest"_s, QString(), at(u"2025-03-04T01:25:00Z"_s) };
    session.notices = {
        { u"half"_s, u"progress"_s, 1800, u"절반 지났어요."_s },
        { u"end"_s, u"end"_s, 3600, u"계획한 시간이 끝났어요."_s },
    };
    expected.session = session;

    // No field of a carryOver entry is required: the second has all three unset and still counts
    // as an entry.
    expected.carryOver = {
        { u"11"_s, u"-3"_s, u"어제 못 한 일"_s },
        { std::nullopt, std::nullopt, std::nullopt },
    };

    FocusSession last;
    last.id = u"fs-88"_s;
    last.memberId = u"5"_s;
    last.startedAt = at(u"2025-03-03T05:00:00Z"_s);
    last.endedAt = at(u"2025-03-03T05:31:00.5Z"_s);
    // Start to end is 1860.5 seconds, of which 1860 whole seconds are listed as elapsed. Less the
    // 60-second meeting break, that is the 1800 seconds worked, equal to the planned 30 minutes.
    last.plannedMinutes = 30;
    last.workedSeconds = 1800;
    last.elapsedSeconds = 1860;
    last.outcome = u"done"_s;
    last.timing = u"onTime"_s;
    last.items = { { u"sprint"_s, std::nullopt, std::nullopt, u"리뷰"_s, false } };
    last.breaks = { { u"meeting"_s, u"스탠드업"_s, std::nullopt, std::nullopt, 60 } };
    last.extensions = { { 30, at(u"2025-03-03T05:29:00Z"_s) } };
    expected.lastSession = last;

    const FocusStatus decoded = FocusStatus::decode(fixture(u"status-full.json"_s), kReceivedAt);
    // The larger parts are compared first so that a mismatch is reported against the part it is
    // in. The comparison of the whole status then takes in the rest.
    QCOMPARE(decoded.session, expected.session);
    QCOMPARE(decoded.carryOver, expected.carryOver);
    QCOMPARE(decoded.lastSession, expected.lastSession);
    QVERIFY(decoded == expected);
}

// Documents that must decode to the same status: envelopes, and missing versus null versus
// explicit default values.
void tst_FocusStatus::sameStatus_data()
{
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");

    const QByteArray inner = status(session(R"(,"id":"s1","items":[{"kind":"k"}])"));
    QTest::addRow("data envelope") << (R"({"data":)" + inner + "}") << inner;
    // Unwrapping repeats for as long as the object found has a data member.
    QTest::addRow("nested envelope") << (R"({"data":{"data":)" + inner + "}}") << inner;
    // Once data is present its siblings are not read; otherwise the malformed serverNow or the
    // numeric session would make this fail.
    QTest::addRow("outer keys ignored beside data")
        << (R"({"enabled":false,"serverNow":"bad","session":7,"data":)" + inner + "}") << inner;
    QTest::addRow("session null") << status(R"(,"session":null)") << status();
    QTest::addRow("carryOver null") << status(R"(,"carryOver":null)") << status(R"(,"carryOver":[])");
    QTest::addRow("carryOver missing") << status() << status(R"(,"carryOver":[])");
    QTest::addRow("lastSession null") << status(R"(,"lastSession":null)") << status();
    QTest::addRow("items and notices null") << status(session(R"(,"id":"s","items":null,"notices":null)"))
                                            << status(session(R"(,"id":"s","items":[],"notices":[])"));
    QTest::addRow("items and notices missing")
        << status(session(R"(,"id":"s")")) << status(session(R"(,"id":"s","items":[],"notices":[])"));
    QTest::addRow("activeBreak null")
        << status(session(R"(,"id":"s","activeBreak":null)")) << status(session(R"(,"id":"s")"));
    // A null itemId equals a missing one, and a missing text or done equals the empty string or
    // false.
    QTest::addRow("item defaults") << status(session(R"(,"id":"s","items":[{"kind":"k","itemId":null}])"))
                                   << status(session(
                                          R"(,"id":"s","items":[{"kind":"k","text":"","done":false}])"));
    // Two rules meet here: a missing memo reads as the empty string, and the integer id 1 equals
    // the string id.
    QTest::addRow("break memo default")
        << status(
               session(R"(,"id":"s","activeBreak":{"id":1,"reason":"r","startedAt":"2025-03-04T01:00:00Z"})"))
        << status(session(
               R"(,"id":"s","activeBreak":{"id":"1","reason":"r","memo":"","startedAt":"2025-03-04T01:00:00Z"})"));
    // The id is the one required field of a last session. For the rest, missing and null are
    // alike, and a missing list equals an empty one.
    QTest::addRow("last session of only an integer id")
        << status(R"(,"lastSession":{"id":3})")
        << status(R"(,"lastSession":{"id":"3","memberId":null,"startedAt":null,"endedAt":null,)"
                  R"("plannedMinutes":null,"workedSeconds":null,"elapsedSeconds":null,"outcome":null,)"
                  R"("timing":null,"items":null,"breaks":[],"extensions":null})");
    // 10:00 at +0900 is 01:00 UTC, the start that session() fills in. The member is written out
    // because the helper would add a second startedAt. The row also covers an offset without a
    // colon and a zero fraction.
    QTest::addRow("offset and Z name the same instant")
        << status(session(R"(,"id":"s")"))
        << status(R"(,"session":{"id":"s",)"
                  R"("startedAt":"2025-03-04T10:00:00.000+0900",)"
                  R"("plannedMinutes":30,"workedSeconds":60,)"
                  R"("elapsedSeconds":70})");
}

void tst_FocusStatus::sameStatus()
{
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);

    const FocusStatus a = FocusStatus::decode(left, kReceivedAt);
    const FocusStatus b = FocusStatus::decode(right, kReceivedAt);
    QVERIFY(a == b);
    // The receipt time comes from the argument of decode(), not from the document.
    QCOMPARE(a.receivedAt, kReceivedAt);
}

void tst_FocusStatus::sessionID_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QString>("expected");

    QTest::addRow("integer") << QByteArray("42") << u"42"_s;
    QTest::addRow("negative integer") << QByteArray("-7") << u"-7"_s;
    QTest::addRow("string") << QByteArray(R"("42")") << u"42"_s;
    // A number with a zero fraction counts as an integer and loses the fraction as text, whereas
    // 4.5 is refused in failures_data().
    QTest::addRow("integral number") << QByteArray("42.0") << u"42"_s;
}

void tst_FocusStatus::sessionID()
{
    QFETCH(QByteArray, id);
    QFETCH(QString, expected);

    // The id bytes go into the JSON as they are, which is why the string row carries its own
    // quotes.
    const FocusStatus decoded = FocusStatus::decode(status(session(R"(,"id":)" + id)), kReceivedAt);
    // Leaves the slot when there is no session, so the next line does not dereference an empty
    // optional.
    QVERIFY(decoded.session);
    QCOMPARE(decoded.session->id, expected);
}

// Each row gives a document and the error it must raise. The path runs from the outermost key to
// the failing one, with list elements written as Index and a zero-based number. An empty path
// means that the document as a whole was rejected.
void tst_FocusStatus::failures_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<DecodingError::Kind>("kind");
    QTest::addColumn<QString>("description"); // empty: any
    QTest::addColumn<QStringList>("path");

    using K = DecodingError::Kind;
    const QString idText = u"Expected a string or integer id"_s;
    const QString missingID = u"Missing id"_s;
    const QStringList sessionID { u"session"_s, u"id"_s };

    QTest::addRow("session id 4.5") << status(session(R"(,"id":4.5)")) << K::TypeMismatch << idText
                                    << sessionID;
    QTest::addRow("session id true") << status(session(R"(,"id":true)")) << K::TypeMismatch << idText
                                     << sessionID;
    QTest::addRow("session id object")
        << status(session(R"(,"id":{"v":1})")) << K::TypeMismatch << idText << sessionID;
    QTest::addRow("session without id") << status(session("")) << K::KeyNotFound << missingID << sessionID;
    // For an id, null counts as missing and gives KeyNotFound with the same text. A null
    // serverNow, further down, gives ValueNotFound instead.
    QTest::addRow("session id null") << status(session(R"(,"id":null)")) << K::KeyNotFound << missingID
                                     << sessionID;
    QTest::addRow("break without id")
        << status(session(R"(,"id":1,"activeBreak":{"reason":"r","startedAt":"2025-03-04T01:00:00Z"})"))
        << K::KeyNotFound << missingID << QStringList { u"session"_s, u"activeBreak"_s, u"id"_s };
    QTest::addRow("last session without id") << status(R"(,"lastSession":{"memberId":1})") << K::KeyNotFound
                                             << missingID << QStringList { u"lastSession"_s, u"id"_s };
    QTest::addRow("item scrumId 4.5")
        << status(session(R"(,"id":1,"items":[{"kind":"k","scrumId":4.5}])")) << K::TypeMismatch << idText
        << QStringList { u"session"_s, u"items"_s, u"Index 0"_s, u"scrumId"_s };
    // A string is the right type here, so bad content is DataCorrupted and not TypeMismatch. The
    // description quotes the rejected text.
    QTest::addRow("serverNow with a space")
        << QByteArray(R"({"enabled":true,"serverNow":"2025-03-04 01:02:03"})") << K::DataCorrupted
        << u"Not an ISO 8601 date: 2025-03-04 01:02:03"_s << QStringList { u"serverNow"_s };
    QTest::addRow("last session endedAt not ISO")
        << status(R"(,"lastSession":{"id":1,"endedAt":"yesterday"})") << K::DataCorrupted
        << u"Not an ISO 8601 date: yesterday"_s << QStringList { u"lastSession"_s, u"endedAt"_s };
    QTest::addRow("break without reason")
        << status(R"(,"lastSession":{"id":1,"breaks":[{"memo":"m"}]})") << K::KeyNotFound << QString()
        << QStringList { u"lastSession"_s, u"breaks"_s, u"Index 0"_s, u"reason"_s };
    QTest::addRow("extension minutes as text")
        << status(R"(,"lastSession":{"id":1,"extensions":[{"minutes":"30"}]})") << K::TypeMismatch
        << QString() << QStringList { u"lastSession"_s, u"extensions"_s, u"Index 0"_s, u"minutes"_s };
    // A null data member is an error and not a sign that there is no envelope, so the enabled key
    // beside it is not used.
    QTest::addRow("data null") << QByteArray(R"({"data":null,"enabled":true})") << K::ValueNotFound
                               << QString() << QStringList { u"data"_s };
    QTest::addRow("data not an object")
        << QByteArray(R"({"data":"x"})") << K::TypeMismatch << QString() << QStringList { u"data"_s };
    // Each envelope adds its own data step to the path, so an error two levels down names the key
    // twice.
    QTest::addRow("nested data null") << QByteArray(R"({"data":{"data":null}})") << K::ValueNotFound
                                      << QString() << QStringList { u"data"_s, u"data"_s };
    QTest::addRow("enabled missing") << QByteArray(R"({"serverNow":"2025-03-04T01:02:03Z"})")
                                     << K::KeyNotFound << QString() << QStringList { u"enabled"_s };
    QTest::addRow("enabled as text") << QByteArray(R"({"enabled":"yes","serverNow":"2025-03-04T01:02:03Z"})")
                                     << K::TypeMismatch << QString() << QStringList { u"enabled"_s };
    QTest::addRow("serverNow null") << QByteArray(R"({"enabled":true,"serverNow":null})") << K::ValueNotFound
                                    << QString() << QStringList { u"serverNow"_s };
    // An empty array is not treated like null, which would simply mean no session.
    QTest::addRow("session not an object")
        << status(R"(,"session":[])") << K::TypeMismatch << QString() << QStringList { u"session"_s };
    QTest::addRow("carryOver element null") << status(R"(,"carryOver":[null])") << K::ValueNotFound
                                            << QString() << QStringList { u"carryOver"_s, u"Index 0"_s };
    QTest::addRow("notice without message")
        << status(session(R"(,"id":1,"notices":[{"key":"k","kind":"end","atWorkedSeconds":1}])"))
        << K::KeyNotFound << QString()
        << QStringList { u"session"_s, u"notices"_s, u"Index 0"_s, u"message"_s };
    QTest::addRow("item done as number")
        << status(session(R"(,"id":1,"items":[{"kind":"k","done":1}])")) << K::TypeMismatch << QString()
        << QStringList { u"session"_s, u"items"_s, u"Index 0"_s, u"done"_s };

    // Integers are signed 64-bit and exact.
    const QByteArray badNumbers[] { "4.5", "1e300", "-1e300", "9.3e18", "9223372036854775808" };
    // 4.5 has a fraction; the others are out of range. The limit is 9223372036854775807, so the
    // last number is too large by exactly one, a difference that is lost when both are held as
    // double. The session is written out because session() already contains a plannedMinutes. The
    // number goes into the row name to tell the rows apart.
    for (const QByteArray &number : badNumbers)
        QTest::addRow("plannedMinutes %s", number.constData())
            << status(R"(,"session":{"id":1,"startedAt":"2025-03-04T01:00:00Z","plannedMinutes":)" + number
                   + R"(,"workedSeconds":0,"elapsedSeconds":0})")
            << K::TypeMismatch << QString() << QStringList { u"session"_s, u"plannedMinutes"_s };

    // Bytes that are not a JSON object at all.
    QTest::addRow("invalid UTF-8") << QByteArray("{\"enabled\":true,\"serverNow\":\"\xff\xfe\"}")
                                   << K::DataCorrupted << QString() << QStringList();
    // The braces balance, so the depth alone is at fault. It must come back as an ordinary
    // DecodingError and not exhaust the stack.
    QTest::addRow("nested 100000 deep")
        << (QByteArray(R"({"data":)").repeated(100000) + status() + QByteArray(100000, '}'))
        << K::DataCorrupted << QString() << QStringList();
    // The text stops inside a string. largeDocument() decodes a string of the same length that is
    // closed, so the size is not what fails here.
    QTest::addRow("20 MB string never closed")
        << (R"({"enabled":true,"carryOver":[{"text":")" + QByteArray(20 * 1024 * 1024, 'a'))
        << K::DataCorrupted << QString() << QStringList();
    // This is well-formed JSON, so the error is TypeMismatch and not DataCorrupted. Its path is
    // empty because no key has been entered yet.
    QTest::addRow("top-level array") << QByteArray("[{}]") << K::TypeMismatch << QString() << QStringList();
}

void tst_FocusStatus::failures()
{
    QFETCH(QByteArray, json);
    QFETCH(DecodingError::Kind, kind);
    QFETCH(QString, description);
    QFETCH(QStringList, path);

    try {
        FocusStatus::decode(json, kReceivedAt);
        // Reached when decode() returns normally. Without it, a row whose document is wrongly
        // accepted would pass with nothing checked.
        QFAIL("decoded a document that must fail");
    } catch (const DecodingError &error) {
        QCOMPARE(error.kind(), kind);
        // Rows with an empty description leave the wording open but still have their kind and path
        // checked.
        if (!description.isEmpty())
            QCOMPARE(error.description(), description);
        QCOMPARE(error.codingPath(), path);
    }
}

void tst_FocusStatus::largeDocument()
{
    // A 20 MB item text is unusual but well-formed: it decodes whole.
    const QByteArray text(20 * 1024 * 1024, 'a');
    const FocusStatus decoded = FocusStatus::decode(
        status(session(R"(,"id":1,"items":[{"kind":"k","text":")" + text + R"("}])")), kReceivedAt);
    QVERIFY(decoded.session);
    QCOMPARE(decoded.session->items.size(), 1);
    // Bytes and UTF-16 units can be compared because the text is pure ASCII, one unit per byte. A
    // text cut short would give a smaller size.
    QCOMPARE(decoded.session->items.first().text.size(), text.size());
}

QTEST_GUILESS_MAIN(tst_FocusStatus)
#include "tst_FocusStatus.moc"
