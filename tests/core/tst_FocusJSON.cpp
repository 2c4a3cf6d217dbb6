/*
 * Checks how JSON bytes become typed values and how instants are read from and written to ISO 8601
 * text. The reader tests build a JSONReader whose path starts at "root", run a single read inside
 * errorOf, and compare the kind and path of the DecodingError it throws. Reads come in three
 * strengths: required ones throw when a value is absent, optional ones accept a missing key or
 * null but throw on a wrong type, and lenient ones report all of these as absent.
 */
#include "focus/FocusJSON.h"
#include "focus/JSONReader.h"

#include <QTest>
#include <array>
#include <functional>
#include <limits>
#include <map>

using namespace Qt::StringLiterals;
using namespace tavolet;
using namespace std::chrono;

Q_DECLARE_METATYPE(tavolet::DecodingError::Kind)

namespace {

constexpr qint64 kSecond = 1'000'000'000;

// Lets the tables hold instants as plain integers, so a row can state its expected value as
// arithmetic on seconds and fractions.
qint64 nanosSinceEpoch(Instant instant)
{
    return duration_cast<nanoseconds>(instant.time_since_epoch()).count();
}

// The starting path "root" lets the tests see that a read appends its key to the path it was given
// and does not replace it.
JSONReader readerFor(const QByteArray &json)
{
    return JSONReader(JSONReader::parseObject(json).object(), { u"root"_s });
}

// Runs `read` and reports the DecodingError it throws, or fails the test when it throws none.
std::optional<DecodingError> errorOf(const std::function<void()> &read)
{
    try {
        read();
    } catch (const DecodingError &error) {
        // The error is returned by value, so callers can inspect it after the exception itself is
        // gone.
        return error;
    }
    // An empty result means that nothing was thrown. Callers check for it with QVERIFY before they
    // look at the kind. Exceptions of other types are not caught here.
    return std::nullopt;
}

} // namespace

// The readers are created inside the tests that use them, so no test depends on what another one
// left behind.
class tst_FocusJSON : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseISO8601_data();
    void parseISO8601();
    void formatISO8601_data();
    void formatISO8601();

    void int64_data();
    void int64();
    void flexibleID_data();
    void flexibleID();
    void strengths_data();
    void strengths();
    void lists();
    void unwrappingData_data();
    void unwrappingData();
    void malformedDocuments_data();
    void malformedDocuments();
};

void tst_FocusJSON::parseISO8601_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Only compared for valid rows; the zeros in the others are filler.
    QTest::addColumn<qint64>("nanos");

    const qint64 base = 1741050123 * kSecond; // 2025-03-04T01:02:03Z
    QTest::addRow("utc") << u"2025-03-04T01:02:03Z"_s << true << base;
    QTest::addRow("milliseconds") << u"2025-03-04T01:02:03.456Z"_s << true << base + 456'000'000;
    QTest::addRow("nanoseconds") << u"2025-03-04T01:02:03.123456789Z"_s << true << base + 123'456'789;
    // The tenth digit is a 9, so rounding would give 123456790. The expected value shows that it
    // is cut off.
    QTest::addRow("beyond nanoseconds dropped")
        << u"2025-03-04T01:02:03.1234567899Z"_s << true << base + 123'456'789;
    // 10:02:03 at nine hours ahead of UTC is 01:02:03Z, the same instant as base.
    QTest::addRow("offset with colon") << u"2025-03-04T10:02:03+09:00"_s << true << base;
    QTest::addRow("offset without colon") << u"2025-03-04T10:02:03+0900"_s << true << base;
    // The offset is subtracted: 19:32:03.5 plus 5 h 30 min is 01:02:03.5 on the next day, half a
    // second after base.
    QTest::addRow("negative offset") << u"2025-03-03T19:32:03.5-05:30"_s << true << base + kSecond / 2;
    // The fraction counts forward from the second even before 1970: -1 s + 0.25 s is -0.75 s.
    QTest::addRow("before the epoch") << u"1969-12-31T23:59:59.25Z"_s << true << -3 * kSecond / 4;
    QTest::addRow("leap day") << u"2024-02-29T00:00:00Z"_s << true << 1709164800 * kSecond;

    // The rows from here on must be refused. The format is strict about the separator, the zone
    // and the seconds.
    QTest::addRow("space for T") << u"2025-03-04 01:02:03Z"_s << false << qint64(0);
    QTest::addRow("bare date") << u"2025-03-04"_s << false << qint64(0);
    QTest::addRow("no zone") << u"2025-03-04T01:02:03"_s << false << qint64(0);
    QTest::addRow("lower-case z") << u"2025-03-04T01:02:03z"_s << false << qint64(0);
    QTest::addRow("empty fraction") << u"2025-03-04T01:02:03.Z"_s << false << qint64(0);
    QTest::addRow("no seconds") << u"2025-03-04T01:02Z"_s << false << qint64(0);
    // Worth its own row because a regular expression ending in $ also matches just before a final
    // newline.
    QTest::addRow("trailing newline") << u"2025-03-04T01:02:03Z\n"_s << false << qint64(0);
    QTest::addRow("leading space") << u" 2025-03-04T01:02:03Z"_s << false << qint64(0);
    // Has the right shape but names no real date, so matching the pattern is not enough.
    QTest::addRow("february 30") << u"2025-02-30T00:00:00Z"_s << false << qint64(0);
    QTest::addRow("hour 24") << u"2025-03-04T24:00:00Z"_s << false << qint64(0);
    QTest::addRow("second 60") << u"2025-03-04T01:02:60Z"_s << false << qint64(0);
    QTest::addRow("offset hour 24") << u"2025-03-04T01:02:03+24:00"_s << false << qint64(0);
    // These are Arabic-Indic digits, which Unicode-aware checks such as QChar::isDigit accept.
    // Only ASCII digits may pass.
    QTest::addRow("non-ASCII digits") << u"٢٠٢٥-03-04T01:02:03Z"_s << false << qint64(0);
    // A signed 64-bit count of nanoseconds since 1970 ends in the year 2262. A later date has to
    // be refused, since it would otherwise wrap to a wrong instant.
    QTest::addRow("beyond the clock") << u"9999-12-31T23:59:59Z"_s << false << qint64(0);
    QTest::addRow("empty") << QString() << false << qint64(0);
}

void tst_FocusJSON::parseISO8601()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, nanos);

    const std::optional<Instant> instant = FocusJSON::parseISO8601(text);
    QCOMPARE(instant.has_value(), valid);
    // The optional is only dereferenced for rows that are expected to parse.
    if (valid)
        QCOMPARE(nanosSinceEpoch(*instant), nanos);
}

void tst_FocusJSON::formatISO8601_data()
{
    QTest::addColumn<qint64>("nanos");
    QTest::addColumn<QString>("withFraction");
    QTest::addColumn<QString>("withoutFraction");

    QTest::addRow("whole") << 1741050123 * kSecond << u"2025-03-04T01:02:03.000Z"_s
                           << u"2025-03-04T01:02:03Z"_s;
    // 456.999999 ms is written as .456; rounding would give .457.
    QTest::addRow("fraction floored")
        << 1741050123 * kSecond + 456'999'999 << u"2025-03-04T01:02:03.456Z"_s << u"2025-03-04T01:02:03Z"_s;
    // -0.25 s lies in the second that starts at -1 s. Cutting towards zero would print
    // 1970-01-01T00:00:00Z instead.
    QTest::addRow("before the epoch floors down")
        << -kSecond / 4 << u"1969-12-31T23:59:59.750Z"_s << u"1969-12-31T23:59:59Z"_s;
}

void tst_FocusJSON::formatISO8601()
{
    QFETCH(qint64, nanos);
    QFETCH(QString, withFraction);
    QFETCH(QString, withoutFraction);

    const Instant instant { nanoseconds(nanos) };
    QCOMPARE(FocusJSON::formatISO8601(instant), withFraction);
    // The second argument leaves the fraction out; when it is not given, three digits are written
    // even if they are zero.
    QCOMPARE(FocusJSON::formatISO8601(instant, false), withoutFraction);
    // What a writer produces must read back to the same millisecond.
    const auto reread = FocusJSON::parseISO8601(withFraction);
    QVERIFY(reread);
    // The text keeps milliseconds only, so the original is floored the same way before comparing.
    // A cast would round towards zero and differ for instants before 1970.
    QCOMPARE(*reread, floor<milliseconds>(instant));
}

void tst_FocusJSON::int64_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("expected");

    QTest::addRow("positive") << QByteArray(R"({"n":42})") << true << qint64(42);
    QTest::addRow("negative") << QByteArray(R"({"n":-7})") << true << qint64(-7);
    // What matters is the value, not the spelling: 42.0 and 1e3 are whole numbers and are
    // accepted.
    QTest::addRow("zero fraction") << QByteArray(R"({"n":42.0})") << true << qint64(42);
    QTest::addRow("exponent") << QByteArray(R"({"n":1e3})") << true << qint64(1000);
    // A double cannot hold this value and would round it up to 2^63, so it must be read as an
    // integer to come out exact.
    QTest::addRow("int64 max") << QByteArray(R"({"n":9223372036854775807})") << true
                               << std::numeric_limits<qint64>::max();
    QTest::addRow("int64 min") << QByteArray(R"({"n":-9223372036854775808})") << true
                               << std::numeric_limits<qint64>::min();
    QTest::addRow("fraction") << QByteArray(R"({"n":4.5})") << false << qint64(0);
    // One more than the largest qint64. Converting such a double to qint64 is undefined in C++, so
    // the range has to be checked first.
    QTest::addRow("2^63") << QByteArray(R"({"n":9223372036854775808})") << false << qint64(0);
    QTest::addRow("9.3e18") << QByteArray(R"({"n":9.3e18})") << false << qint64(0);
    QTest::addRow("-9.3e18") << QByteArray(R"({"n":-9.3e18})") << false << qint64(0);
    QTest::addRow("1e300") << QByteArray(R"({"n":1e300})") << false << qint64(0);
    QTest::addRow("-1e300") << QByteArray(R"({"n":-1e300})") << false << qint64(0);
    // Numbers in quotes are not converted, in contrast to ids, which may be either strings or
    // integers.
    QTest::addRow("string") << QByteArray(R"({"n":"42"})") << false << qint64(0);
    QTest::addRow("boolean") << QByteArray(R"({"n":true})") << false << qint64(0);
}

void tst_FocusJSON::int64()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, valid);
    QFETCH(qint64, expected);

    const JSONReader reader = readerFor(json);
    if (valid) {
        QCOMPARE(reader.requiredInt64(u"n"), expected);
        // Valid rows end here; the checks below need an error.
        return;
    }
    const auto error = errorOf([&] { reader.requiredInt64(u"n"); });
    QVERIFY(error);
    QCOMPARE(error->kind(), DecodingError::Kind::TypeMismatch);
    // The path names the key that failed, after the reader's own starting path.
    QCOMPARE(error->codingPath(), QStringList({ u"root"_s, u"n"_s }));
}

void tst_FocusJSON::flexibleID_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<std::optional<QString>>("expected");

    // String ids are opaque: spaces and leading zeros stay, so " 0042 " does not become 42.
    QTest::addRow("string unchanged")
        << QByteArray(R"({"id":" 0042 "})") << true << std::optional(u" 0042 "_s);
    QTest::addRow("empty string") << QByteArray(R"({"id":""})") << true << std::optional(QString(u""_s));
    QTest::addRow("integer") << QByteArray(R"({"id":42})") << true << std::optional(u"42"_s);
    QTest::addRow("negative integer") << QByteArray(R"({"id":-7})") << true << std::optional(u"-7"_s);
    // An integral number is written without its fraction, so 42 and 42.0 give the same id.
    QTest::addRow("zero fraction") << QByteArray(R"({"id":42.0})") << true << std::optional(u"42"_s);
    QTest::addRow("int64 max") << QByteArray(R"({"id":9223372036854775807})") << true
                               << std::optional(u"9223372036854775807"_s);
    // Null and a missing key both read as no id, without an error.
    QTest::addRow("null") << QByteArray(R"({"id":null})") << true << std::optional<QString>();
    QTest::addRow("missing") << QByteArray(R"({})") << true << std::optional<QString>();
    QTest::addRow("fraction") << QByteArray(R"({"id":4.5})") << false << std::optional<QString>();
    QTest::addRow("out of range") << QByteArray(R"({"id":1e300})") << false << std::optional<QString>();
    QTest::addRow("boolean") << QByteArray(R"({"id":true})") << false << std::optional<QString>();
    QTest::addRow("object") << QByteArray(R"({"id":{}})") << false << std::optional<QString>();
    QTest::addRow("array") << QByteArray(R"({"id":[1]})") << false << std::optional<QString>();
}

void tst_FocusJSON::flexibleID()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, valid);
    QFETCH(std::optional<QString>, expected);

    const JSONReader reader = readerFor(json);
    if (valid) {
        QCOMPARE(reader.decodeFlexibleIDIfPresent(u"id"), expected);
        // Where the id is well formed or absent, the lenient read must agree with the optional
        // one. They differ only in the invalid rows.
        QCOMPARE(reader.lenientFlexibleID(u"id"), expected);
        if (expected) {
            QCOMPARE(reader.requiredFlexibleID(u"id"), *expected);
        } else {
            const auto missing = errorOf([&] { reader.requiredFlexibleID(u"id"); });
            QVERIFY(missing);
            // A required id reports KeyNotFound for null as well as for a missing key. The other
            // required reads tell the two apart, with ValueNotFound for null.
            QCOMPARE(missing->kind(), DecodingError::Kind::KeyNotFound);
            QCOMPARE(missing->description(), u"Missing id"_s);
        }
        return;
    }
    const auto error = errorOf([&] { reader.decodeFlexibleIDIfPresent(u"id"); });
    QVERIFY(error);
    QCOMPARE(error->kind(), DecodingError::Kind::TypeMismatch);
    QCOMPARE(error->description(), u"Expected a string or integer id"_s);
    QCOMPARE(error->codingPath(), QStringList({ u"root"_s, u"id"_s }));
    // The same input that threw above gives an empty result here.
    QCOMPARE(reader.lenientFlexibleID(u"id"), std::nullopt);
}

// Every value kind read at every strength, against a missing key, a null, a wrong type and a
// well-formed value that cannot be decoded (an instant text that does not parse).
void tst_FocusJSON::strengths_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("read");
    QTest::addColumn<int>("requiredKind"); // -1: reads fine
    QTest::addColumn<int>("optionalKind"); // -1: reads fine; -2: reads as absent

    using K = DecodingError::Kind;
    // Each name serves twice: it selects the group of readers and is also the document key that
    // holds a good value for it.
    const QStringList reads { u"string"_s, u"bool"_s, u"int64"_s, u"instant"_s, u"object"_s };
    for (const QString &read : reads) {
        // A missing key and a null differ only for required reads; optional reads take both as
        // absent.
        QTest::addRow("%s missing", qPrintable(read)) << u"missing"_s << read << int(K::KeyNotFound) << -2;
        QTest::addRow("%s null", qPrintable(read)) << u"null"_s << read << int(K::ValueNotFound) << -2;
        // An array fits none of the five reads, so one key serves them all. Being optional excuses
        // absence, not a wrong type.
        QTest::addRow("%s wrong type", qPrintable(read))
            << u"array"_s << read << int(K::TypeMismatch) << int(K::TypeMismatch);
        QTest::addRow("%s good", qPrintable(read)) << read << read << -1 << -1;
    }
    // The type is right, a string, but "x" is no timestamp. This gives DataCorrupted, while a
    // number in the same place gives TypeMismatch.
    QTest::addRow("instant not ISO") << u"string"_s << u"instant"_s << int(K::DataCorrupted)
                                     << int(K::DataCorrupted);
    QTest::addRow("instant from number")
        << u"int64"_s << u"instant"_s << int(K::TypeMismatch) << int(K::TypeMismatch);
    QTest::addRow("string from number")
        << u"int64"_s << u"string"_s << int(K::TypeMismatch) << int(K::TypeMismatch);
    // The number 5 is not taken as true, and in the next row true is not taken as 1.
    QTest::addRow("bool from number")
        << u"int64"_s << u"bool"_s << int(K::TypeMismatch) << int(K::TypeMismatch);
    QTest::addRow("int64 from bool") << u"bool"_s << u"int64"_s << int(K::TypeMismatch)
                                     << int(K::TypeMismatch);
}

void tst_FocusJSON::strengths()
{
    QFETCH(QString, key);
    QFETCH(QString, read);
    QFETCH(int, requiredKind);
    QFETCH(int, optionalKind);

    // Holds one good value under the name of each read, plus a null and an array. The key
    // "missing" is left out on purpose.
    const JSONReader reader = readerFor(R"({"null":null,"array":[],"string":"x","bool":true,"int64":5,)"
                                        R"("instant":"2025-03-04T01:02:03Z","object":{"a":1}})");
    // Each strength reports: nullopt when absent, the value's presence otherwise.
    const std::map<QString, std::array<std::function<bool()>, 3>> readers {
        { u"string"_s,
            { [&] { return !reader.requiredString(key).isNull(); },
                [&] { return reader.optionalString(key).has_value(); },
                [&] { return reader.lenientString(key).has_value(); } } },
        { u"bool"_s,
            { [&] { return (void)reader.requiredBool(key), true; },
                [&] { return reader.optionalBool(key).has_value(); },
                [&] { return reader.lenientBool(key).has_value(); } } },
        { u"int64"_s,
            { [&] { return (void)reader.requiredInt64(key), true; },
                [&] { return reader.optionalInt64(key).has_value(); },
                [&] { return reader.lenientInt64(key).has_value(); } } },
        { u"instant"_s,
            { [&] { return (void)reader.requiredInstant(key), true; },
                [&] { return reader.optionalInstant(key).has_value(); },
                [&] { return reader.lenientInstant(key).has_value(); } } },
        { u"object"_s,
            { [&] { return (void)reader.requiredObject(key), true; },
                [&] { return reader.optionalObject(key).has_value(); },
                [&] { return reader.lenientObject(key).has_value(); } } },
    };
    // The order in the array is fixed as required, optional, lenient, and the names here rely on
    // it.
    const auto &[required, optional, lenient] = readers.at(read);

    const auto check = [&](const std::function<bool()> &run, int expectedKind) {
        // Stays empty if the read throws, so it is only dereferenced in the branch that has ruled
        // out an error.
        std::optional<bool> present;
        const auto error = errorOf([&] { present = run(); });
        if (expectedKind >= 0) {
            QVERIFY2(error, "expected a decoding error");
            QCOMPARE(int(error->kind()), expectedKind);
            QCOMPARE(error->codingPath(), QStringList({ u"root"_s, key }));
        } else {
            QVERIFY2(!error, error ? qPrintable(error->description()) : "");
            // -1 expects a value and -2 expects none. Neither may throw.
            QCOMPARE(*present, expectedKind == -1);
        }
    };
    check(required, requiredKind);
    // A failed QVERIFY or QCOMPARE only returns from the lambda, so the test has to stop itself
    // before it runs the next strength.
    if (QTest::currentTestFailed())
        return;
    check(optional, optionalKind);
    if (QTest::currentTestFailed())
        return;
    // Lenient reads never fail: what cannot be read is simply absent.
    check(lenient, requiredKind == -1 ? -1 : -2);
}

void tst_FocusJSON::lists()
{
    // The second element is the bad one in both faulty lists: in badElement it is not an object,
    // in badValue it is an object whose "v" has the wrong type.
    const JSONReader reader = readerFor(R"({"good":[{"v":1},{"v":2}],"null":null,"scalar":3,)"
                                        R"("badElement":[{"v":1},7],"badValue":[{"v":1},{"v":"x"}]})");
    const auto readV = [](const JSONReader &r) { return r.requiredInt64(u"v"); };

    QCOMPARE(reader.requiredList(u"good", readV), QList<qint64>({ 1, 2 }));
    QCOMPARE(reader.optionalList(u"good", readV), QList<qint64>({ 1, 2 }));
    // A list that is absent or null comes back empty, so callers need not unwrap an optional.
    QVERIFY(reader.optionalList(u"missing", readV).isEmpty());
    QVERIFY(reader.optionalList(u"null", readV).isEmpty());
    // One bad element empties the whole lenient list: the valid {"v":1} before it is not kept.
    QVERIFY(reader.lenientList(u"badValue", readV).isEmpty());
    QVERIFY(reader.lenientList(u"scalar", readV).isEmpty());

    const auto missing = errorOf([&] { reader.requiredList(u"missing", readV); });
    QVERIFY(missing);
    QCOMPARE(missing->kind(), DecodingError::Kind::KeyNotFound);

    // A scalar is present but is no list, so the optional read throws where the lenient one gave
    // an empty list.
    const auto scalar = errorOf([&] { reader.optionalList(u"scalar", readV); });
    QVERIFY(scalar);
    QCOMPARE(scalar->kind(), DecodingError::Kind::TypeMismatch);

    const auto badElement = errorOf([&] { reader.optionalList(u"badElement", readV); });
    QVERIFY(badElement);
    QCOMPARE(badElement->kind(), DecodingError::Kind::TypeMismatch);
    // Positions in a list enter the path as "Index n", counted from 0.
    QCOMPARE(badElement->codingPath(), QStringList({ u"root"_s, u"badElement"_s, u"Index 1"_s }));

    const auto badValue = errorOf([&] { reader.optionalList(u"badValue", readV); });
    QVERIFY(badValue);
    // The path continues into the element down to the failing key, so reads made by the callback
    // report their full position.
    QCOMPARE(badValue->codingPath(), QStringList({ u"root"_s, u"badValue"_s, u"Index 1"_s, u"v"_s }));
}

void tst_FocusJSON::unwrappingData_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("errorKind"); // -1: unwraps to {"v":1}

    using K = DecodingError::Kind;
    QTest::addRow("bare") << QByteArray(R"({"v":1})") << -1;
    QTest::addRow("wrapped") << QByteArray(R"({"data":{"v":1}})") << -1;
    // Unwrapping goes on for as long as there is a "data" key. The expected 1 comes from the
    // innermost object, and the 2 and 3 beside the wrappers are dropped.
    QTest::addRow("wrapped twice, outer keys ignored")
        << QByteArray(R"({"v":2,"data":{"v":3,"data":{"v":1}}})") << -1;
    // A "data" key that is present but null is an error. The reader does not fall back to the
    // outer object, although that holds the expected "v".
    QTest::addRow("null data") << QByteArray(R"({"data":null,"v":1})") << int(K::ValueNotFound);
    QTest::addRow("number data") << QByteArray(R"({"data":5})") << int(K::TypeMismatch);
    QTest::addRow("array data") << QByteArray(R"({"data":[{"v":1}]})") << int(K::TypeMismatch);
}

void tst_FocusJSON::unwrappingData()
{
    QFETCH(QByteArray, json);
    QFETCH(int, errorKind);

    const JSONReader reader = JSONReader::parseObject(json);
    // JSONReader is wrapped in an optional so that it can be declared before the lambda that
    // assigns it.
    std::optional<JSONReader> inner;
    const auto error = errorOf([&] { inner = reader.unwrappingData(); });
    if (errorKind >= 0) {
        QVERIFY(error);
        QCOMPARE(int(error->kind()), errorKind);
        return;
    }
    QVERIFY(!error);
    // Comparing the whole object also proves that no key of a wrapper was merged in.
    QCOMPARE(inner->object(), QJsonObject({ { u"v"_s, 1 } }));
}

void tst_FocusJSON::malformedDocuments_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<DecodingError::Kind>("kind");

    using K = DecodingError::Kind;
    QTest::addRow("empty") << QByteArray() << K::DataCorrupted;
    QTest::addRow("truncated") << QByteArray(R"({"a":)") << K::DataCorrupted;
    // A complete object at the start is not enough; the rest of the input must be valid too.
    QTest::addRow("trailing garbage") << QByteArray(R"({"a":1} x)") << K::DataCorrupted;
    // C3 opens a two-byte sequence, but 28 is no continuation byte, and FF never occurs in UTF-8.
    // This must be an error and not be replaced by substitute characters.
    QTest::addRow("invalid UTF-8 in a string") << QByteArray("{\"a\":\"\xC3\x28\xFF\"}") << K::DataCorrupted;
    QTest::addRow("invalid UTF-8 in a key") << QByteArray("{\"\xFE\":1}") << K::DataCorrupted;
    // The brackets are balanced, so depth alone is the reason for refusal. Had it parsed, a
    // top-level array would give TypeMismatch.
    QTest::addRow("nested 100000 deep")
        << (QByteArray(100000, '[') + QByteArray(100000, ']')) << K::DataCorrupted;
    // The same depth with objects, which would otherwise be an acceptable top level. The input
    // must end in an error, not in an exhausted stack.
    QTest::addRow("objects nested 100000 deep")
        << (QByteArray("{\"a\":").repeated(100000) + "1" + QByteArray(100000, '}')) << K::DataCorrupted;
    // An array is a valid document of the wrong type. The bare string in the next row is not
    // accepted as a document at all, hence the different kind.
    QTest::addRow("top-level array") << QByteArray("[]") << K::TypeMismatch;
    QTest::addRow("top-level string") << QByteArray(R"("x")") << K::DataCorrupted;
}

void tst_FocusJSON::malformedDocuments()
{
    QFETCH(QByteArray, bytes);
    QFETCH(DecodingError::Kind, kind);

    const auto error = errorOf([&] { JSONReader::parseObject(bytes); });
    QVERIFY(error);
    QCOMPARE(error->kind(), kind);
}

// Runs with a QCoreApplication only, so the tests need no display.
QTEST_GUILESS_MAIN(tst_FocusJSON)
#include "tst_FocusJSON.moc"
