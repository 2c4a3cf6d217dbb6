#pragma once

#include "focus/DecodingError.h"
#include "focus/Instant.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <type_traits>
#include <utility>

namespace tavolet {

/// Keyed reading of one JSON object of a tool document, with the coding path of that object so
/// every failure says where it happened.
///
/// Each value kind comes in three strengths:
///  - `required…`: a missing key or null fails (KeyNotFound / ValueNotFound), a wrong type fails
///    (TypeMismatch);
///  - `optional…`: a missing key or null gives std::nullopt (lists: the empty list), a wrong type
///    still fails;
///  - `lenient…`: anything that cannot be read gives std::nullopt (lists: the empty list).
///
/// Integers are signed 64-bit: a number with a fractional part, or outside the int64 range, is a
/// TypeMismatch. Instants are ISO 8601 texts (FocusJSON::parseISO8601); a text that does not parse
/// is DataCorrupted with "Not an ISO 8601 date: " plus the text.
///
/// The coding path of an error is this object's path plus the key (plus "Index n" inside lists).
class JSONReader final
{
public:
    explicit JSONReader(QJsonObject object, QStringList codingPath = {});

    /// Parses a whole document whose top level must be an object. Invalid JSON (including
    /// invalid UTF-8, excessive nesting and a bare scalar) is DataCorrupted; a top-level array is
    /// TypeMismatch.
    static JSONReader parseObject(const QByteArray &bytes);

    const QJsonObject &object() const { return m_object; }
    /// Where this object sits in the document, e.g. {"session", "items", "Index 2"}.
    QStringList codingPath() const;

    /// True when the key is there at all, even with a null value.
    bool contains(QStringView key) const { return m_object.contains(key); }
    /// True when the key is there with a non-null value.
    bool hasValue(QStringView key) const;

    /// The "data" envelope: while this object has the key "data", reads on from the object under
    /// it; every other key of the outer object is ignored. A null or non-object "data" fails.
    JSONReader unwrappingData() const;

    // Required values.
    QString requiredString(QStringView key) const;
    bool requiredBool(QStringView key) const;
    qint64 requiredInt64(QStringView key) const;
    Instant requiredInstant(QStringView key) const;
    JSONReader requiredObject(QStringView key) const;
    /// A flexible identifier (string or integer) that must be there: missing or null fails with
    /// KeyNotFound "Missing id".
    QString requiredFlexibleID(QStringView key) const;

    // Strict optional values: missing or null → nullopt, wrong type → error.
    std::optional<QString> optionalString(QStringView key) const;
    std::optional<bool> optionalBool(QStringView key) const;
    std::optional<qint64> optionalInt64(QStringView key) const;
    std::optional<Instant> optionalInstant(QStringView key) const;
    std::optional<JSONReader> optionalObject(QStringView key) const;
    /// Missing or null → nullopt; a string as it stands; an integer number as decimal text;
    /// anything else fails with TypeMismatch "Expected a string or integer id".
    std::optional<QString> decodeFlexibleIDIfPresent(QStringView key) const;

    // Lenient optional values: anything that cannot be read → nullopt.
    std::optional<QString> lenientString(QStringView key) const;
    std::optional<bool> lenientBool(QStringView key) const;
    std::optional<qint64> lenientInt64(QStringView key) const;
    std::optional<Instant> lenientInstant(QStringView key) const;
    std::optional<JSONReader> lenientObject(QStringView key) const;
    std::optional<QString> lenientFlexibleID(QStringView key) const;

    /// Runs any read and turns a DecodingError into nullopt: the lenient form of a composite
    /// value, e.g. `JSONReader::lenient([&] { return readIssue(r.requiredObject(u"issue")); })`.
    template <typename Read> static auto lenient(Read &&read) -> std::optional<std::invoke_result_t<Read>>
    {
        try {
            return std::forward<Read>(read)();
        } catch (const DecodingError &) {
            return std::nullopt;
        }
    }

    /// A list of objects, each read by `readElement(const JSONReader &)`. Missing key or null
    /// fails; a non-array value fails; an element that is not an object fails at "Index n".
    template <typename ReadElement> auto requiredList(QStringView key, ReadElement &&readElement) const
    {
        return readList(requiredArray(key), key, std::forward<ReadElement>(readElement));
    }
    /// As requiredList, but a missing key or null gives the empty list.
    template <typename ReadElement> auto optionalList(QStringView key, ReadElement &&readElement) const
    {
        return readList(optionalArray(key), key, std::forward<ReadElement>(readElement));
    }
    /// As optionalList, but any failure inside gives the empty list.
    template <typename ReadElement> auto lenientList(QStringView key, ReadElement &&readElement) const
    {
        using Element = std::invoke_result_t<ReadElement, const JSONReader &>;
        return lenient([&] {
            return optionalList(key, std::forward<ReadElement>(readElement));
        }).value_or(QList<Element> {});
    }

    /// The path of a value under `key` of this object.
    QStringList pathFor(QStringView key) const;

private:
    // Children keep their parent's path and their own step apart: the full path is built only
    // when an error needs it, so reading a long list costs no string building per element.
    JSONReader(QJsonObject object, QStringList parentPath, QString key, qsizetype index);

    QJsonValue valueOrThrow(QStringView key, const char *expected) const;
    QString asString(const QJsonValue &value, QStringView key) const;
    bool asBool(const QJsonValue &value, QStringView key) const;
    qint64 asInt64(const QJsonValue &value, QStringView key) const;
    Instant asInstant(const QJsonValue &value, QStringView key) const;
    JSONReader asObject(const QJsonValue &value, QStringView key) const;
    QJsonArray asArray(const QJsonValue &value, QStringView key) const;
    QJsonArray requiredArray(QStringView key) const;
    std::optional<QJsonArray> optionalArray(QStringView key) const;
    static JSONReader elementReader(
        const QJsonValue &element, const QStringList &listPath, const QString &listKey, qsizetype index);

    template <typename ReadElement>
    auto readList(const std::optional<QJsonArray> &array, QStringView key, ReadElement &&readElement) const
    {
        using Element = std::invoke_result_t<ReadElement, const JSONReader &>;
        QList<Element> result;
        if (!array || array->isEmpty())
            return result;
        const QStringList listPath = codingPath();
        const QString listKey = key.toString();
        result.reserve(array->size());
        for (qsizetype i = 0; i < array->size(); ++i)
            result.append(readElement(elementReader(array->at(i), listPath, listKey, i)));
        return result;
    }

    QJsonObject m_object;
    QStringList m_parentPath;
    QString m_key; // null for a reader made from a whole object
    qsizetype m_index = -1; // list position, or -1
};

} // namespace tavolet
