/*
 * Checks the decoders for the day's scrums, a single scrum, sprint candidates and projects. One
 * set of tables lists JSON that must decode, together with the value it stands for; the other
 * lists JSON that must fail with a DecodingError, in some rows with an exact description. The rows
 * show where the format is lenient, where it is strict and how "data" envelopes are taken off.
 * Helpers read fixture files, wrap one item in a full document and turn a thrown error into a
 * value that can be tested.
 */
#include "focus/DecodingError.h"
#include "today/MineResponse.h"
#include "today/ProjectRef.h"
#include "today/SprintCandidate.h"

#include <QFile>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;
using namespace tavolet;

namespace {

QByteArray fixture(const char *name)
{
    // The directory macro must expand to a string literal, since it is joined with the slash at
    // compile time.
    QFile file(QStringLiteral(TAVOLET_TEST_DATA_DIR "/") + QString::fromUtf8(name));
    // Ends the whole run, so a missing fixture cannot pass for an empty document in a row that
    // expects a failure.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// A one-scrum document around a single item, so item rules can be tried in isolation.
QByteArray withItem(const QByteArray &item)
{
    // The text is pasted between the array brackets unchecked, so it may also hold several items
    // separated by commas, as one of the failing rows does.
    return R"({"date":"2026-03-05","scrums":[{"scrumId":"s1","items":[)" + item + "]}]}";
}

// Counterpart of withItem: the same date and scrum id with the remaining scrum fields left at
// their defaults. The two must be changed together.
MineResponse oneItem(MineResponse::Item item)
{
    MineResponse::Scrum scrum;
    scrum.scrumId = u"s1"_s;
    scrum.items = { std::move(item) };
    return { u"2026-03-05"_s, { scrum }, std::nullopt };
}

// The value today-mine.json stands for.
MineResponse expectedMine()
{
    // The braces fill the members in declaration order: id, kind, issue, text, done. Reordering
    // the struct would shift these values.
    MineResponse::Item sprint { u"9001"_s, u"sprint"_s,
        MineResponse::Issue { u"TAV-12"_s, u"트레이 아이콘 정리"_s, u"HIGH"_s, u"2026-03-06"_s, u"1001"_s },
        u"트레이 아이콘 정리"_s, true };
    MineResponse::Item whirlwind { u"w-1"_s, u"whirlwind"_s, std::nullopt, u"회의록 정리"_s, false };
    MineResponse::Scrum first { u"42"_s, u"7"_s, u"Tavolet"_s, u"r-3"_s, { sprint, whirlwind } };
    // The second scrum covers absent project fields and an empty item list.
    MineResponse::Scrum second { u"s-2"_s, std::nullopt, std::nullopt, u"5"_s, {} };
    return { u"2026-03-05"_s, { first, second }, u"1001"_s };
}

// Adds the path to the value that failed, its steps joined by dots, so a failing row shows where
// in the document decoding stopped.
QString describe(const DecodingError &error)
{
    return u"decoding failed: "_s + error.description() + u" at "_s + error.codingPath().join(u'.');
}

// An empty result means that decoding went through. Exceptions of another type are not caught
// here, so they cannot count as the expected failure.
std::optional<DecodingError> errorOf(const std::function<void()> &decode)
{
    try {
        decode();
    } catch (const DecodingError &error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

class tst_MineResponse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodes_data();
    void decodes();
    void rejects_data();
    void rejects();
    void empty();
    void singleScrum_data();
    void singleScrum();

    void candidates_data();
    void candidates();
    void candidateLabel_data();
    void candidateLabel();
    void projects_data();
    void projects();
    void listsReject_data();
    void listsReject();
};

void tst_MineResponse::decodes_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<MineResponse>("expected");

    const QByteArray mine = fixture("today-mine.json");
    QTest::addRow("fixture") << mine << expectedMine();
    // Once "data" is there, its content is what counts. The outer date is ignored, and the outer
    // scrums value, which has the wrong type, does no harm.
    QTest::addRow("wrapped, outer keys ignored")
        << R"({"date":"1999-01-01","scrums":"ignored","data":)" + mine + "}" << expectedMine();
    // Two nested envelopes are taken off here, unlike for a single scrum, where the second one is
    // an error.
    QTest::addRow("wrapped twice") << R"({"data":{"data":)" + mine + "}}" << expectedMine();

    QTest::addRow("no scrums") << QByteArray(R"({"date":"2026-03-05"})")
                               << MineResponse { u"2026-03-05"_s, {}, std::nullopt };
    // Null means the same as a missing list. A value of another type, such as an object, is
    // rejected further down.
    QTest::addRow("scrums null") << QByteArray(R"({"date":"2026-03-05","scrums":null})")
                                 << MineResponse { u"2026-03-05"_s, {}, std::nullopt };
    // A member id of the wrong type is read as absent and the document still decodes. The ids of
    // scrums and projects are not treated so leniently.
    for (const auto &[tag, memberId] :
        { std::pair { "memberId object", R"({"id":1})" }, std::pair { "memberId array", "[1]" },
            std::pair { "memberId fraction", "4.5" }, std::pair { "memberId bool", "true" } }) {
        QTest::addRow("%s", tag) << R"({"date":"2026-03-05","scrums":[],"memberId":)" + QByteArray(memberId)
                + "}" << MineResponse { u"2026-03-05"_s, {}, std::nullopt };
    }
    // Integer ids become their decimal text, sign included, so later code handles a single id
    // type.
    QTest::addRow("memberId negative integer") << QByteArray(R"({"date":"2026-03-05","memberId":-7})")
                                               << MineResponse { u"2026-03-05"_s, {}, u"-7"_s };

    QTest::addRow("item defaults") << withItem(R"({"id":"i1","kind":"whirlwind"})")
                                   << oneItem({ u"i1"_s, u"whirlwind"_s, std::nullopt, {}, false });
    // Null for text, done or issue counts as missing, and the numeric id 3 turns into the string
    // "3".
    QTest::addRow("item text and done null")
        << withItem(R"({"id":3,"kind":"x","text":null,"done":null,"issue":null})")
        << oneItem({ u"3"_s, u"x"_s, std::nullopt, {}, false });
    // Priority, date and assignee of the wrong type are dropped one by one while the issue itself
    // is kept. Identifier and name are strict, as the rejected rows for them show.
    QTest::addRow("lenient issue fields")
        << withItem(R"({"id":"i1","kind":"sprint","issue":{"identifier":"TAV-1","name":"n",
                        "priority":3,"date":false,"assigneeId":{"id":1}}})")
        << oneItem(
               { u"i1"_s, u"sprint"_s, MineResponse::Issue { u"TAV-1"_s, u"n"_s, {}, {}, {} }, {}, false });
    // An empty object still gives an issue, one with default fields. It must not be confused with
    // an absent issue.
    QTest::addRow("empty issue") << withItem(R"({"id":"i1","kind":"sprint","issue":{}})")
                                 << oneItem({ u"i1"_s, u"sprint"_s, MineResponse::Issue {}, {}, false });
}

void tst_MineResponse::decodes()
{
    QFETCH(QByteArray, json);
    QFETCH(MineResponse, expected);
    try {
        QCOMPARE(MineResponse::decode(json), expected);
    } catch (const DecodingError &error) {
        // Reports the error with its path. Left uncaught, the exception would say much less about
        // the row that failed.
        QFAIL(qPrintable(describe(error)));
    }
}

void tst_MineResponse::rejects_data()
{
    QTest::addColumn<QByteArray>("json");
    // Empty: any decoding error will do; otherwise the exact description the format promises.
    QTest::addColumn<QString>("description");

    const QString missingId = u"Missing id"_s;
    const QString notAnId = u"Expected a string or integer id"_s;
    // Cut off after the colon, so the parser fails before the format rules come into play.
    QTest::addRow("not JSON") << QByteArray("{\"date\":") << QString();
    QTest::addRow("top level array") << QByteArray("[]") << QString();
    // The envelope is recognised by its key, even with a null value. Decoding must not fall back
    // to the outer date, which would be valid here.
    QTest::addRow("data null") << QByteArray(R"({"data":null,"date":"2026-03-05"})") << QString();
    QTest::addRow("data text") << QByteArray(R"({"data":"2026-03-05"})") << QString();
    QTest::addRow("inner data null") << QByteArray(R"({"data":{"data":null}})") << QString();
    QTest::addRow("no date") << QByteArray(R"({"scrums":[]})") << QString();
    QTest::addRow("date number") << QByteArray(R"({"date":20260305})") << QString();
    QTest::addRow("scrums object") << QByteArray(R"({"date":"d","scrums":{}})") << QString();

    // The two id messages are compared word for word: one for a missing id, one for an id of the
    // wrong type.
    QTest::addRow("scrum without scrumId")
        << QByteArray(R"({"date":"d","scrums":[{"items":[]}]})") << missingId;
    // A null id counts as missing and not as a wrong type, hence the same message as in the row
    // above.
    QTest::addRow("scrumId null") << QByteArray(R"({"date":"d","scrums":[{"scrumId":null}]})") << missingId;
    QTest::addRow("scrumId fraction") << QByteArray(R"({"date":"d","scrums":[{"scrumId":4.5}]})") << notAnId;
    // A project id may be left out, but a value that is neither a string nor an integer fails the
    // document. The revision follows the same rule.
    QTest::addRow("projectId bool") << QByteArray(R"({"date":"d","scrums":[{"scrumId":1,"projectId":true}]})")
                                    << notAnId;
    QTest::addRow("revision object") << QByteArray(R"({"date":"d","scrums":[{"scrumId":1,"revision":{}}]})")
                                     << notAnId;
    QTest::addRow("projectName number")
        << QByteArray(R"({"date":"d","scrums":[{"scrumId":1,"projectName":7}]})") << QString();
    QTest::addRow("items object") << QByteArray(R"({"date":"d","scrums":[{"scrumId":1,"items":{}}]})")
                                  << QString();

    QTest::addRow("item without id") << withItem(R"({"kind":"sprint"})") << missingId;
    // One bad item fails the whole document; the valid item before it does not lead to a partial
    // result.
    QTest::addRow("second item without id") << withItem(R"({"id":1,"kind":"x"},{"kind":"x"})") << missingId;
    QTest::addRow("item without kind") << withItem(R"({"id":1})") << QString();
    QTest::addRow("item kind null") << withItem(R"({"id":1,"kind":null})") << QString();
    QTest::addRow("item text number") << withItem(R"({"id":1,"kind":"x","text":5})") << QString();
    // Done must be a JSON boolean: neither the text "true" nor the number 1 is converted.
    QTest::addRow("item done text") << withItem(R"({"id":1,"kind":"x","done":"true"})") << QString();
    QTest::addRow("item done number") << withItem(R"({"id":1,"kind":"x","done":1})") << QString();
    QTest::addRow("issue text") << withItem(R"({"id":1,"kind":"x","issue":"TAV-1"})") << QString();
    // The strict side of the issue: a number as identifier is an error, whereas a number as
    // priority is ignored.
    QTest::addRow("issue identifier number")
        << withItem(R"({"id":1,"kind":"x","issue":{"identifier":12}})") << QString();
    QTest::addRow("issue name array") << withItem(R"({"id":1,"kind":"x","issue":{"name":[]}})") << QString();
}

void tst_MineResponse::rejects()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, description);

    // The decoded value is dropped, since this test is about the exception alone.
    const auto error = errorOf([&] { MineResponse::decode(json); });
    QVERIFY2(error, "the document decoded");
    if (!description.isEmpty()) {
        QCOMPARE(error->description(), description);
        // A missing id must also carry the matching error kind, so code that tests the kind can
        // rely on it.
        if (description == u"Missing id")
            QCOMPARE(error->kind(), DecodingError::Kind::KeyNotFound);
    }
}

void tst_MineResponse::empty()
{
    // The empty response has no date at all, a state that decoding does not produce, since a
    // document without a date is rejected.
    QCOMPARE(MineResponse::empty(), (MineResponse { QString(), {}, std::nullopt }));
    QVERIFY(MineResponse::empty().date.isEmpty());
}

void tst_MineResponse::singleScrum_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<MineResponse::Scrum>>("expected"); // absent: must fail

    // The JSON below gives the scrum and item ids as the numbers 42 and 5, while the decoded value
    // holds them as strings.
    const MineResponse::Scrum scrum { u"42"_s, u"7"_s, std::nullopt, u"r-4"_s,
        { { u"5"_s, u"whirlwind"_s, std::nullopt, u"보고"_s, true } } };
    const QByteArray bare = R"({"scrumId":42,"projectId":"7","revision":"r-4",
                                "items":[{"id":5,"kind":"whirlwind","text":"보고","done":true}]})";
    QTest::addRow("bare") << bare << std::optional(scrum);
    // Unknown keys beside the envelope, such as "ok", are ignored.
    QTest::addRow("wrapped") << R"({"ok":true,"data":)" + bare + "}" << std::optional(scrum);
    // Only one envelope is taken off: an inner "data" is read as the scrum itself.
    QTest::addRow("wrapped twice") << R"({"data":{"data":)" + bare + "}}"
                                   << std::optional<MineResponse::Scrum>();
    QTest::addRow("data null") << QByteArray(R"({"data":null})") << std::optional<MineResponse::Scrum>();
    QTest::addRow("no scrumId") << QByteArray(R"({"items":[]})") << std::optional<MineResponse::Scrum>();
    QTest::addRow("not JSON") << QByteArray("ok") << std::optional<MineResponse::Scrum>();
}

void tst_MineResponse::singleScrum()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<MineResponse::Scrum>, expected);

    if (expected) {
        try {
            QCOMPARE(MineResponse::Scrum::decodeList(json), *expected);
        } catch (const DecodingError &error) {
            QFAIL(qPrintable(describe(error)));
        }
        // Keeps rows with an expected value away from the last check, which demands a failure.
        return;
    }
    QVERIFY(errorOf([&] { MineResponse::Scrum::decodeList(json); }));
}

void tst_MineResponse::candidates_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QList<SprintCandidate>>("expected");

    QTest::addRow("empty object") << QByteArray("{}") << QList<SprintCandidate> {};
    QTest::addRow("issues null") << QByteArray(R"({"issues":null})") << QList<SprintCandidate> {};
    // The envelope wins again: its object has no issues, so the list is empty although the outer
    // object has one.
    QTest::addRow("data without issues")
        << QByteArray(R"({"data":{},"issues":[{"identifier":"X"}]})") << QList<SprintCandidate> {};
    // A missing name becomes an empty string, while the three fields after it stay absent.
    QTest::addRow("wrapped, identifier only")
        << QByteArray(R"({"data":{"issues":[{"identifier":"TAV-3"}]}})")
        << QList<SprintCandidate> { { u"TAV-3"_s, {}, std::nullopt, std::nullopt, std::nullopt } };
    // An issue without a single field is kept as a candidate with defaults. Even the identifier
    // may be missing here, unlike the id of a project.
    QTest::addRow("bare, all defaults") << QByteArray(R"({"issues":[{}]})") << QList<SprintCandidate> { {} };
    QTest::addRow("fixture, lenient fields")
        << fixture("today-candidates.json")
        << QList<SprintCandidate> {
               { u"TAV-20"_s, u"메뉴 정리"_s, u"1001"_s, u"LOW"_s, u"2026-03-10"_s },
               { u"TAV-21"_s, {}, u"m-3"_s, std::nullopt, std::nullopt },
           };
}

void tst_MineResponse::candidates()
{
    QFETCH(QByteArray, json);
    QFETCH(QList<SprintCandidate>, expected);
    try {
        QCOMPARE(SprintCandidate::decodeList(json), expected);
    } catch (const DecodingError &error) {
        QFAIL(qPrintable(describe(error)));
    }
}

void tst_MineResponse::candidateLabel_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");

    QTest::addRow("with name") << u"TAV-20"_s << u"메뉴 정리"_s << u"TAV-20 · 메뉴 정리"_s;
    // The separating dot appears only together with a name, so a label never ends in a dangling
    // separator.
    QTest::addRow("empty name") << u"TAV-21"_s << QString() << u"TAV-21"_s;
    // The name is not trimmed: a single space counts as a name and is shown after the separator.
    QTest::addRow("blank name is a name") << u"TAV-22"_s << u" "_s << u"TAV-22 ·  "_s;
}

void tst_MineResponse::candidateLabel()
{
    QFETCH(QString, identifier);
    QFETCH(QString, name);
    QFETCH(QString, label);

    SprintCandidate candidate;
    candidate.identifier = identifier;
    candidate.name = name;
    QCOMPARE(candidate.label(), label);
}

void tst_MineResponse::projects_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QList<ProjectRef>>("expected");

    QTest::addRow("fixture") << fixture("today-projects.json")
                             << QList<ProjectRef> { { u"7"_s, u"Tavolet"_s }, { u"p-9"_s, QString() } };
    // A null name is read as an empty string, and the integer id keeps its sign as text.
    QTest::addRow("wrapped") << QByteArray(R"({"data":{"records":[{"id":-3,"name":null}]}})")
                             << QList<ProjectRef> { { u"-3"_s, QString() } };
    // A missing list of records is an empty result and not an error.
    QTest::addRow("no records") << QByteArray(R"({"data":{}})") << QList<ProjectRef> {};
}

void tst_MineResponse::projects()
{
    QFETCH(QByteArray, json);
    QFETCH(QList<ProjectRef>, expected);
    try {
        QCOMPARE(ProjectRef::decodeList(json), expected);
    } catch (const DecodingError &error) {
        QFAIL(qPrintable(describe(error)));
    }
}

void tst_MineResponse::listsReject_data()
{
    QTest::addColumn<QByteArray>("json");
    // Selects the decoder, so both list formats can share one table of rejected documents.
    QTest::addColumn<bool>("projects"); // else candidates
    QTest::addColumn<QString>("description");

    // The first record is valid, but the second has no id, so the whole list is rejected.
    QTest::addRow("project without id")
        << QByteArray(R"({"records":[{"id":1},{"name":"x"}]})") << true << u"Missing id"_s;
    QTest::addRow("project name number")
        << QByteArray(R"({"records":[{"id":1,"name":2}]})") << true << QString();
    QTest::addRow("records object") << QByteArray(R"({"records":{"id":1}})") << true << QString();
    QTest::addRow("projects data null") << QByteArray(R"({"data":null})") << true << QString();
    // Empty input is not an empty list: it is not valid JSON and must raise an error.
    QTest::addRow("projects not JSON") << QByteArray("") << true << QString();
    QTest::addRow("candidate identifier number")
        << QByteArray(R"({"issues":[{"identifier":20}]})") << false << QString();
    QTest::addRow("candidate name bool")
        << QByteArray(R"({"issues":[{"name":false}]})") << false << QString();
    QTest::addRow("issues text") << QByteArray(R"({"data":{"issues":"none"}})") << false << QString();
    // The envelope has to hold an object; an empty array is not taken for a list without entries.
    QTest::addRow("candidates data array") << QByteArray(R"({"data":[]})") << false << QString();
    // The issues must sit under their key, so a bare array is refused even when its entries are
    // well formed.
    QTest::addRow("candidates top level array")
        << QByteArray(R"([{"identifier":"X"}])") << false << QString();
}

void tst_MineResponse::listsReject()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, projects);
    QFETCH(QString, description);

    const auto error = errorOf([&] {
        if (projects)
            ProjectRef::decodeList(json);
        else
            SprintCandidate::decodeList(json);
    });
    QVERIFY2(error, "the list decoded");
    // An empty description in the row accepts the error whatever its wording, so these rows do not
    // break when a message changes.
    if (!description.isEmpty())
        QCOMPARE(error->description(), description);
}

QTEST_GUILESS_MAIN(tst_MineResponse)
#include "tst_MineResponse.moc"
