#include "focus/JSONReader.h"

#include "focus/FocusJSON.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QMetaType>
#include <QVariant>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavolet {

namespace {

QString describe(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return u"null"_s;
    case QJsonValue::Bool:
        return u"a boolean"_s;
    case QJsonValue::Double:
        return u"a number"_s;
    case QJsonValue::String:
        return u"a string"_s;
    case QJsonValue::Array:
        return u"an array"_s;
    case QJsonValue::Object:
        return u"an object"_s;
    case QJsonValue::Undefined:
        break;
    }
    return u"nothing"_s;
}

[[noreturn]] void throwTypeMismatch(const char *expected, const QJsonValue &found, const QStringList &path)
{
    throw DecodingError(DecodingError::Kind::TypeMismatch,
        u"Expected to decode %1 but found %2 instead."_s.arg(QLatin1StringView(expected), describe(found)),
        path);
}

// Exactly the doubles in [-2^63, 2^63) with no fractional part convert to qint64 without
// undefined behaviour.
std::optional<qint64> exactInt64(const QJsonValue &value)
{
    if (value.type() != QJsonValue::Double)
        return std::nullopt;
    if (value.toVariant().typeId() == QMetaType::LongLong)
        return value.toInteger();
    const double number = value.toDouble();
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!std::isfinite(number) || std::trunc(number) != number || number < -limit || number >= limit)
        return std::nullopt;
    return static_cast<qint64>(number);
}

bool absent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

const QString missingID = u"Missing id"_s;
const QString notStringOrInteger = u"Expected a string or integer id"_s;

} // namespace

JSONReader::JSONReader(QJsonObject object, QStringList codingPath)
    : m_object(std::move(object))
    , m_parentPath(std::move(codingPath))
{ }

JSONReader::JSONReader(QJsonObject object, QStringList parentPath, QString key, qsizetype index)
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
    if (!document.isObject()) {
        const QJsonValue top = document.isArray() ? QJsonValue(document.array()) : QJsonValue();
        throwTypeMismatch("an object", top, {});
    }
    return JSONReader(document.object());
}

QStringList JSONReader::codingPath() const
{
    QStringList path = m_parentPath;
    if (!m_key.isNull())
        path.append(m_key);
    if (m_index >= 0)
        path.append(u"Index %1"_s.arg(m_index));
    return path;
}

bool JSONReader::hasValue(QStringView key) const
{
    return !absent(m_object.value(key));
}

QStringList JSONReader::pathFor(QStringView key) const
{
    QStringList path = codingPath();
    path.append(key.toString());
    return path;
}

JSONReader JSONReader::unwrappingData() const
{
    // Iterates rather than recursing so an adversarial chain of envelopes cannot exhaust the stack.
    JSONReader current = *this;
    while (current.contains(u"data"))
        current = current.requiredObject(u"data");
    return current;
}

QJsonValue JSONReader::valueOrThrow(QStringView key, const char *expected) const
{
    QJsonValue value = m_object.value(key);
    if (value.isUndefined())
        throw DecodingError(DecodingError::Kind::KeyNotFound,
            u"No value associated with key \"%1\"."_s.arg(key), pathFor(key));
    if (value.isNull())
        throw DecodingError(DecodingError::Kind::ValueNotFound,
            u"Expected %1 value but found null instead."_s.arg(QLatin1StringView(expected)), pathFor(key));
    return value;
}

// Conversions of a present, non-null value ----------------------------------------------------

QString JSONReader::asString(const QJsonValue &value, QStringView key) const
{
    if (!value.isString())
        throwTypeMismatch("a string", value, pathFor(key));
    return value.toString();
}

bool JSONReader::asBool(const QJsonValue &value, QStringView key) const
{
    if (!value.isBool())
        throwTypeMismatch("a boolean", value, pathFor(key));
    return value.toBool();
}

qint64 JSONReader::asInt64(const QJsonValue &value, QStringView key) const
{
    if (const auto number = exactInt64(value))
        return *number;
    if (value.type() == QJsonValue::Double)
        throw DecodingError(DecodingError::Kind::TypeMismatch,
            u"Expected to decode a 64-bit integer but found the number %1 instead."_s.arg(value.toDouble()),
            pathFor(key));
    throwTypeMismatch("a 64-bit integer", value, pathFor(key));
}

Instant JSONReader::asInstant(const QJsonValue &value, QStringView key) const
{
    const QString text = asString(value, key);
    if (const auto instant = FocusJSON::parseISO8601(text))
        return *instant;
    throw DecodingError(
        DecodingError::Kind::DataCorrupted, FocusJSON::notAnISODatePrefix.toString() + text, pathFor(key));
}

JSONReader JSONReader::asObject(const QJsonValue &value, QStringView key) const
{
    if (!value.isObject())
        throwTypeMismatch("an object", value, pathFor(key));
    return JSONReader(value.toObject(), codingPath(), key.toString(), -1);
}

QJsonArray JSONReader::asArray(const QJsonValue &value, QStringView key) const
{
    if (!value.isArray())
        throwTypeMismatch("an array", value, pathFor(key));
    return value.toArray();
}

// Required ------------------------------------------------------------------------------------

QString JSONReader::requiredString(QStringView key) const
{
    return asString(valueOrThrow(key, "a string"), key);
}

bool JSONReader::requiredBool(QStringView key) const
{
    return asBool(valueOrThrow(key, "a boolean"), key);
}

qint64 JSONReader::requiredInt64(QStringView key) const
{
    return asInt64(valueOrThrow(key, "a 64-bit integer"), key);
}

Instant JSONReader::requiredInstant(QStringView key) const
{
    return asInstant(valueOrThrow(key, "a string"), key);
}

JSONReader JSONReader::requiredObject(QStringView key) const
{
    return asObject(valueOrThrow(key, "an object"), key);
}

QString JSONReader::requiredFlexibleID(QStringView key) const
{
    if (auto id = decodeFlexibleIDIfPresent(key))
        return std::move(*id);
    throw DecodingError(DecodingError::Kind::KeyNotFound, missingID, pathFor(key));
}

QJsonArray JSONReader::requiredArray(QStringView key) const
{
    return asArray(valueOrThrow(key, "an array"), key);
}

// Strict optional -----------------------------------------------------------------------------

std::optional<QString> JSONReader::optionalString(QStringView key) const
{
    const QJsonValue value = m_object.value(key);
    if (absent(value))
        return std::nullopt;
    return asString(value, key);
}

std::optional<bool> JSONReader::optionalBool(QStringView key) const
{
    const QJsonValue value = m_object.value(key);
    if (absent(value))
        return std::nullopt;
    return asBool(value, key);
}

std::optional<qint64> JSONReader::optionalInt64(QStringView key) const
{
    const QJsonValue value = m_object.value(key);
    if (absent(value))
        return std::nullopt;
    return asInt64(value, key);
}

std::optional<Instant> JSONReader::optionalInstant(QStringView key) const
{
    const QJsonValue value = m_object.value(key);
    if (absent(value))
        return std::nullopt;
    return asInstant(value, key);
}

std::optional<JSONReader> JSONReader::optionalObject(QStringView key) const
{
    const QJsonValue value = m_object.value(key);
    if (absent(value))
        return std::nullopt;
    return asObject(value, key);
}

std::optional<QString> JSONReader::decodeFlexibleIDIfPresent(QStringView key) const
{
    const QJsonValue value = m_object.value(key);
    if (absent(value))
        return std::nullopt;
    if (value.isString())
        return value.toString();
    if (const auto number = exactInt64(value))
        return QString::number(*number);
    throw DecodingError(DecodingError::Kind::TypeMismatch, notStringOrInteger, pathFor(key));
}

std::optional<QJsonArray> JSONReader::optionalArray(QStringView key) const
{
    const QJsonValue value = m_object.value(key);
    if (absent(value))
        return std::nullopt;
    return asArray(value, key);
}

// Lenient -------------------------------------------------------------------------------------

std::optional<QString> JSONReader::lenientString(QStringView key) const
{
    return lenient([&] { return optionalString(key); }).value_or(std::nullopt);
}

std::optional<bool> JSONReader::lenientBool(QStringView key) const
{
    return lenient([&] { return optionalBool(key); }).value_or(std::nullopt);
}

std::optional<qint64> JSONReader::lenientInt64(QStringView key) const
{
    return lenient([&] { return optionalInt64(key); }).value_or(std::nullopt);
}

std::optional<Instant> JSONReader::lenientInstant(QStringView key) const
{
    return lenient([&] { return optionalInstant(key); }).value_or(std::nullopt);
}

std::optional<JSONReader> JSONReader::lenientObject(QStringView key) const
{
    return lenient([&] { return optionalObject(key); }).value_or(std::nullopt);
}

std::optional<QString> JSONReader::lenientFlexibleID(QStringView key) const
{
    return lenient([&] { return decodeFlexibleIDIfPresent(key); }).value_or(std::nullopt);
}

JSONReader JSONReader::elementReader(
    const QJsonValue &element, const QStringList &listPath, const QString &listKey, qsizetype index)
{
    if (element.isObject())
        return JSONReader(element.toObject(), listPath, listKey, index);
    const QStringList path = JSONReader(QJsonObject(), listPath, listKey, index).codingPath();
    if (element.isNull())
        throw DecodingError(
            DecodingError::Kind::ValueNotFound, u"Expected an object value but found null instead."_s, path);
    throwTypeMismatch("an object", element, path);
}

} // namespace tavolet
