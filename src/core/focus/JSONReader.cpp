/*
 * Reads values out of one JSON object by key and reports failures as DecodingError with the path
 * to the value. parseObject turns bytes into a reader over the top object; nested objects and list
 * elements get readers of their own that carry the parent's path. A typed read has two steps:
 * find, findValue or valueOrThrow settles missing and null, then an as… conversion checks the
 * type. The lenient reads run the optional ones and turn a DecodingError into nullopt.
 */
#include "focus/JSONReader.h"

#include "focus/FocusJSON.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavolet {

namespace {

// Gives the words for the "found" half of a mismatch message. CBOR has separate types for true and
// false, and for integers and doubles, so each pair shares one wording.
QString describe(QCborValue::Type type)
{
    switch (type) {
    case QCborValue::Null:
        return u"null"_s;
    case QCborValue::False:
    case QCborValue::True:
        return u"a boolean"_s;
    case QCborValue::Integer:
    case QCborValue::Double:
        return u"a number"_s;
    case QCborValue::String:
        return u"a string"_s;
    case QCborValue::Array:
        return u"an array"_s;
    case QCborValue::Map:
        return u"an object"_s;
    default:
        // A JSON document holds no other kinds.
        return u"nothing"_s;
    }
}

[[noreturn]] void throwTypeMismatch(const char *expected, QCborValue::Type found, const QStringList &path)
{
    throw DecodingError(DecodingError::Kind::TypeMismatch,
        u"Expected to decode %1 but found %2 instead."_s.arg(QLatin1StringView(expected), describe(found)),
        path);
}

// JSON integers that fit are kept as integers; of the other numbers, exactly the doubles in
// [-2^63, 2^63) with no fractional part convert to qint64 without undefined behaviour.
std::optional<qint64> exactInt64(QCborValueConstRef value)
{
    // Taken directly, without passing through double, which could not hold every integer above
    // 2^53 exactly.
    if (value.isInteger())
        return value.toInteger();
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    constexpr double limit = 9223372036854775808.0; // 2^63
    // 3.0 passes and gives 3, while 3.5 fails the trunc test. The upper bound is excluded because
    // 2^63 is one more than the largest qint64; -2^63 is the smallest qint64 and is allowed.
    if (!std::isfinite(number) || std::trunc(number) != number || number < -limit || number >= limit)
        return std::nullopt;
    return static_cast<qint64>(number);
}

// QCborMap looks keys up as Latin-1 or as QString only.
QCborMap::ConstIterator constFind(const QCborMap &object, QAnyStringView key)
{
    // The view arrives in its real encoding. Latin-1 is looked up as it is; UTF-8 and UTF-16 keys
    // are first converted to a QString.
    return key.visit([&object](auto view) {
        if constexpr (std::is_same_v<decltype(view), QLatin1StringView>)
            return object.constFind(view);
        else
            return object.constFind(view.toString());
    });
}

const QString missingID = u"Missing id"_s;
const QString notStringOrInteger = u"Expected a string or integer id"_s;

} // namespace

// Leaves m_key null and m_index at -1, so codingPath() returns the given path unchanged.
JSONReader::JSONReader(QJsonObject object, QStringList codingPath)
    : m_object(QCborMap::fromJsonObject(std::move(object)))
    , m_parentPath(std::move(codingPath))
{ }

// The index is -1 for an object found directly under a key, and 0 or more for an element of the
// list under that key.
JSONReader::JSONReader(QCborMap object, QStringList parentPath, QString key, qsizetype index)
    : m_object(std::move(object))
    , m_parentPath(std::move(parentPath))
    , m_key(std::move(key))
    , m_index(index)
{ }

JSONReader JSONReader::parseObject(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodingError(DecodingError::Kind::DataCorrupted,
            u"The given data was not valid JSON (%1 at offset %2)."_s.arg(error.errorString())
                .arg(error.offset));
    // A top-level array is reported as "found an array" and any other non-object as "found null".
    // The path is empty because the fault lies at the document's root.
    if (!document.isObject())
        throwTypeMismatch("an object", document.isArray() ? QCborValue::Array : QCborValue::Null, {});
    return JSONReader(document.object());
}

QStringList JSONReader::codingPath() const
{
    QStringList path = m_parentPath;
    // For example, parent path {"lastSession"}, key "breaks" and index 0 give {"lastSession",
    // "breaks", "Index 0"}.
    if (!m_key.isNull())
        path.append(m_key);
    if (m_index >= 0)
        path.append(u"Index %1"_s.arg(m_index));
    return path;
}

bool JSONReader::contains(QAnyStringView key) const
{
    return find(key).has_value();
}

bool JSONReader::hasValue(QAnyStringView key) const
{
    return findValue(key).has_value();
}

QStringList JSONReader::pathFor(QAnyStringView key) const
{
    QStringList path = codingPath();
    path.append(key.toString());
    return path;
}

JSONReader JSONReader::unwrappingData() const
{
    // Iterates rather than recursing so an adversarial chain of envelopes cannot exhaust the stack.
    JSONReader current = *this;
    // Tests contains rather than hasValue, so a null "data" reaches requiredObject and throws
    // instead of passing for an object without an envelope. Each pass adds one "data" step to the
    // path, so errors further in still show the full nesting.
    while (current.contains("data"_L1))
        current = current.requiredObject("data"_L1);
    return current;
}

// The result refers into m_object instead of owning a copy, so it must not outlive this reader.
std::optional<QCborValueConstRef> JSONReader::find(QAnyStringView key) const
{
    const auto it = constFind(m_object, key);
    if (it == m_object.constEnd())
        return std::nullopt;
    return it.value();
}

std::optional<QCborValueConstRef> JSONReader::findValue(QAnyStringView key) const
{
    auto value = find(key);
    if (value && value->isNull())
        return std::nullopt;
    return value;
}

// Tells the two absences apart: a missing key is KeyNotFound, a null is ValueNotFound. The
// expected text is used only in the message for null.
QCborValueConstRef JSONReader::valueOrThrow(QAnyStringView key, const char *expected) const
{
    const auto value = find(key);
    if (!value)
        throw DecodingError(DecodingError::Kind::KeyNotFound,
            u"No value associated with key \"%1\"."_s.arg(key.toString()), pathFor(key));
    if (value->isNull())
        throw DecodingError(DecodingError::Kind::ValueNotFound,
            u"Expected %1 value but found null instead."_s.arg(QLatin1StringView(expected)), pathFor(key));
    return *value;
}

// Conversions of a present, non-null value ----------------------------------------------------

QString JSONReader::asString(QCborValueConstRef value, QAnyStringView key) const
{
    if (!value.isString())
        throwTypeMismatch("a string", value.type(), pathFor(key));
    return value.toString();
}

bool JSONReader::asBool(QCborValueConstRef value, QAnyStringView key) const
{
    if (!value.isBool())
        throwTypeMismatch("a boolean", value.type(), pathFor(key));
    return value.toBool();
}

qint64 JSONReader::asInt64(QCborValueConstRef value, QAnyStringView key) const
{
    if (const auto number = exactInt64(value))
        return *number;
    // A number that exactInt64 refused is quoted itself, so 2.5 is reported as "the number 2.5";
    // the general message below would say only "a number".
    if (value.isDouble())
        throw DecodingError(DecodingError::Kind::TypeMismatch,
            u"Expected to decode a 64-bit integer but found the number %1 instead."_s.arg(value.toDouble()),
            pathFor(key));
    throwTypeMismatch("a 64-bit integer", value.type(), pathFor(key));
}

Instant JSONReader::asInstant(QCborValueConstRef value, QAnyStringView key) const
{
    // A value that is not a string fails here as TypeMismatch; text that is no date fails further
    // down as DataCorrupted.
    const QString text = asString(value, key);
    if (const auto instant = FocusJSON::parseISO8601(text))
        return *instant;
    throw DecodingError(
        DecodingError::Kind::DataCorrupted, FocusJSON::notAnISODatePrefix.toString() + text, pathFor(key));
}

JSONReader JSONReader::asObject(QCborValueConstRef value, QAnyStringView key) const
{
    if (!value.isMap())
        throwTypeMismatch("an object", value.type(), pathFor(key));
    // This object's full path becomes the child's parent path, and the key is stored as the
    // child's own step.
    return JSONReader(value.toMap(), codingPath(), key.toString(), -1);
}

QCborArray JSONReader::asArray(QCborValueConstRef value, QAnyStringView key) const
{
    if (!value.isArray())
        throwTypeMismatch("an array", value.type(), pathFor(key));
    return value.toArray();
}

// Required ------------------------------------------------------------------------------------

QString JSONReader::requiredString(QAnyStringView key) const
{
    return asString(valueOrThrow(key, "a string"), key);
}

bool JSONReader::requiredBool(QAnyStringView key) const
{
    return asBool(valueOrThrow(key, "a boolean"), key);
}

qint64 JSONReader::requiredInt64(QAnyStringView key) const
{
    return asInt64(valueOrThrow(key, "a 64-bit integer"), key);
}

Instant JSONReader::requiredInstant(QAnyStringView key) const
{
    // Names a string as the expected kind because instants are carried as text.
    return asInstant(valueOrThrow(key, "a string"), key);
}

JSONReader JSONReader::requiredObject(QAnyStringView key) const
{
    return asObject(valueOrThrow(key, "an object"), key);
}

QString JSONReader::requiredFlexibleID(QAnyStringView key) const
{
    // The call returns nullopt for both a missing key and null, so both end as KeyNotFound, where
    // the other required reads report null as ValueNotFound. An id of the wrong type throws inside
    // the call.
    if (auto id = decodeFlexibleIDIfPresent(key))
        return std::move(*id);
    throw DecodingError(DecodingError::Kind::KeyNotFound, missingID, pathFor(key));
}

QCborArray JSONReader::requiredArray(QAnyStringView key) const
{
    return asArray(valueOrThrow(key, "an array"), key);
}

// Strict optional -----------------------------------------------------------------------------

std::optional<QString> JSONReader::optionalString(QAnyStringView key) const
{
    if (const auto value = findValue(key))
        return asString(*value, key);
    return std::nullopt;
}

std::optional<bool> JSONReader::optionalBool(QAnyStringView key) const
{
    if (const auto value = findValue(key))
        return asBool(*value, key);
    return std::nullopt;
}

std::optional<qint64> JSONReader::optionalInt64(QAnyStringView key) const
{
    if (const auto value = findValue(key))
        return asInt64(*value, key);
    return std::nullopt;
}

std::optional<Instant> JSONReader::optionalInstant(QAnyStringView key) const
{
    if (const auto value = findValue(key))
        return asInstant(*value, key);
    return std::nullopt;
}

std::optional<JSONReader> JSONReader::optionalObject(QAnyStringView key) const
{
    if (const auto value = findValue(key))
        return asObject(*value, key);
    return std::nullopt;
}

std::optional<QString> JSONReader::decodeFlexibleIDIfPresent(QAnyStringView key) const
{
    const auto value = findValue(key);
    if (!value)
        return std::nullopt;
    if (value->isString())
        return value->toString();
    // Whole numbers become decimal text, so 42 and 42.0 both give "42"; 4.5, a boolean, an array
    // or an object falls through to the error.
    if (const auto number = exactInt64(*value))
        return QString::number(*number);
    throw DecodingError(DecodingError::Kind::TypeMismatch, notStringOrInteger, pathFor(key));
}

// readList turns the nullopt into an empty list, which is how optionalList treats a missing key or
// null.
std::optional<QCborArray> JSONReader::optionalArray(QAnyStringView key) const
{
    if (const auto value = findValue(key))
        return asArray(*value, key);
    return std::nullopt;
}

// Lenient -------------------------------------------------------------------------------------

std::optional<QString> JSONReader::lenientString(QAnyStringView key) const
{
    // The read is itself optional, so lenient returns an optional inside an optional. The outer
    // one is empty after a DecodingError, and value_or flattens both cases into a single nullopt.
    // Other exception types pass through.
    return lenient([&] { return optionalString(key); }).value_or(std::nullopt);
}

std::optional<bool> JSONReader::lenientBool(QAnyStringView key) const
{
    return lenient([&] { return optionalBool(key); }).value_or(std::nullopt);
}

std::optional<qint64> JSONReader::lenientInt64(QAnyStringView key) const
{
    return lenient([&] { return optionalInt64(key); }).value_or(std::nullopt);
}

std::optional<Instant> JSONReader::lenientInstant(QAnyStringView key) const
{
    return lenient([&] { return optionalInstant(key); }).value_or(std::nullopt);
}

std::optional<JSONReader> JSONReader::lenientObject(QAnyStringView key) const
{
    return lenient([&] { return optionalObject(key); }).value_or(std::nullopt);
}

std::optional<QString> JSONReader::lenientFlexibleID(QAnyStringView key) const
{
    return lenient([&] { return decodeFlexibleIDIfPresent(key); }).value_or(std::nullopt);
}

// listPath is the path of the object that owns the list, without the list's key; the key and index
// are added when a path is built.
JSONReader JSONReader::elementReader(
    QCborValueConstRef element, const QStringList &listPath, const QString &listKey, qsizetype index)
{
    if (element.isMap())
        return JSONReader(element.toMap(), listPath, listKey, index);
    // A throwaway reader over an empty map joins the path in the same form as codingPath() gives
    // for valid elements. It is built only on this failing branch.
    const QStringList path = JSONReader(QCborMap(), listPath, listKey, index).codingPath();
    // Null is handled apart so that it gives ValueNotFound, matching valueOrThrow, rather than
    // TypeMismatch.
    if (element.isNull())
        throw DecodingError(
            DecodingError::Kind::ValueNotFound, u"Expected an object value but found null instead."_s, path);
    throwTypeMismatch("an object", element.type(), path);
}

} // namespace tavolet
