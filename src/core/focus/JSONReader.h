#pragma once

#include "focus/DecodingError.h"
#include "focus/Instant.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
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
///
/// Keys may be given in any string form; Latin-1 keys ("kind"_L1) are the quickest to look up.
class JSONReader final
{
public:
    explicit JSONReader(QJsonObject object, QStringList codingPath = {});

    /// Parses a whole document whose top level must be an object. Invalid JSON (including
    /// invalid UTF-8, excessive nesting and a bare scalar) is DataCorrupted; a top-level array is
    /// TypeMismatch.
    static JSONReader parseObject(const QByteArray &bytes);

    /// A copy of the object being read.
    QJsonObject object() const { return m_object.toJsonObject(); }
    /// Where this object sits in the document, e.g. {"session", "items", "Index 2"}.
    QStringList codingPath() const;

    /// True when the key is there at all, even with a null value.
    bool contains(QAnyStringView key) const;
    /// True when the key is there with a non-null value.
    bool hasValue(QAnyStringView key) const;

    /// The "data" envelope: while this object has the key "data", reads on from the object under
    /// it; every other key of the outer object is ignored. A null or non-object "data" fails.
    JSONReader unwrappingData() const;

    // Required values.
    QString requiredString(QAnyStringView key) const;
    bool requiredBool(QAnyStringView key) const;
    qint64 requiredInt64(QAnyStringView key) const;
    Instant requiredInstant(QAnyStringView key) const;
    JSONReader requiredObject(QAnyStringView key) const;
    /// A flexible identifier (string or integer) that must be there: missing or null fails with
    /// KeyNotFound "Missing id".
    QString requiredFlexibleID(QAnyStringView key) const;

    // Strict optional values: missing or null → nullopt, wrong type → error.
    std::optional<QString> optionalString(QAnyStringView key) const;
    std::optional<bool> optionalBool(QAnyStringView key) const;
    std::optional<qint64> optionalInt64(QAnyStringView key) const;
    std::optional<Instant> optionalInstant(QAnyStringView key) const;
    std::optional<JSONReader> optionalObject(QAnyStringView key) const;
    /// Missing or null → nullopt; a string as it stands; an integer number as decimal text;
    /// anything else fails with TypeMismatch "Expected a string or integer id".
    std::optional<QString> decodeFlexibleIDIfPresent(QAnyStringView key) const;

    // Lenient optional values: anything that cannot be read → nullopt.
    std::optional<QString> lenientString(QAnyStringView key) const;
    std::optional<bool> lenientBool(QAnyStringView key) const;
    std::optional<qint64> lenientInt64(QAnyStringView key) const;
    std::optional<Instant> lenientInstant(QAnyStringView key) const;
    std::optional<JSONReader> lenientObject(QAnyStringView key) const;
    std::optional<QString> lenientFlexibleID(QAnyStringView key) const;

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
    template <typename ReadElement> auto requiredList(QAnyStringView key, ReadElement &&readElement) const
    {
        return readList(requiredArray(key), key, std::forward<ReadElement>(readElement));
    }
    /// As requiredList, but a missing key or null gives the empty list.
    template <typename ReadElement> auto optionalList(QAnyStringView key, ReadElement &&readElement) const
    {
        return readList(optionalArray(key), key, std::forward<ReadElement>(readElement));
    }
    /// As optionalList, but any failure inside gives the empty list.
    template <typename ReadElement> auto lenientList(QAnyStringView key, ReadElement &&readElement) const
    {
        using Element = std::invoke_result_t<ReadElement, const JSONReader &>;
        return lenient([&] {
            return optionalList(key, std::forward<ReadElement>(readElement));
        }).value_or(QList<Element> {});
    }

    /// The path of a value under `key` of this object.
    QStringList pathFor(QAnyStringView key) const;

private:
    // Children keep their parent's path and their own step apart: the full path is built only
    // when an error needs it, so reading a long list costs no string building per element.
    JSONReader(QCborMap object, QStringList parentPath, QString key, qsizetype index);

    // Values are read in place rather than copied out: a decode reads hundreds of them.
    std::optional<QCborValueConstRef> find(QAnyStringView key) const; // nullopt: missing key
    std::optional<QCborValueConstRef> findValue(QAnyStringView key) const; // nullopt: missing or null
    QCborValueConstRef valueOrThrow(QAnyStringView key, const char *expected) const;
    QString asString(QCborValueConstRef value, QAnyStringView key) const;
    bool asBool(QCborValueConstRef value, QAnyStringView key) const;
    qint64 asInt64(QCborValueConstRef value, QAnyStringView key) const;
    Instant asInstant(QCborValueConstRef value, QAnyStringView key) const;
    JSONReader asObject(QCborValueConstRef value, QAnyStringView key) const;
    QCborArray asArray(QCborValueConstRef value, QAnyStringView key) const;
    QCborArray requiredArray(QAnyStringView key) const;
    std::optional<QCborArray> optionalArray(QAnyStringView key) const;
    static JSONReader elementReader(
        QCborValueConstRef element, const QStringList &listPath, const QString &listKey, qsizetype index);

    template <typename ReadElement>
    auto readList(const std::optional<QCborArray> &array, QAnyStringView key, ReadElement &&readElement) const
    {
        using Element = std::invoke_result_t<ReadElement, const JSONReader &>;
        QList<Element> result;
        if (!array || array->isEmpty())
            return result;
        const QStringList listPath = codingPath();
        const QString listKey = key.toString();
        result.reserve(array->size());
        qsizetype index = 0;
        for (const QCborValueConstRef element : *array)
            result.append(readElement(elementReader(element, listPath, listKey, index++)));
        return result;
    }

    // The JSON object as a QCborMap, which shares its data: QCborMap finds a Latin-1 key by a cheap
    // linear scan, where QJsonObject's binary search compares UTF-8 and UTF-16 character by
    // character — markedly slower for objects of a few keys like ours.
    QCborMap m_object;
    QStringList m_parentPath;
    QString m_key; // null for a reader made from a whole object
    qsizetype m_index = -1; // list position, or -1
};

} // namespace tavolet
