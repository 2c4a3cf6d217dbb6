/*
 * Reads typed values from a JSON object and turns each missing or mistyped one into a ServiceError
 * that names its key. The typed readers go through required, which treats null like a missing key,
 * and then check the type. Nested objects carry their path along, so messages point at the exact
 * place in the input.
 */
#include "Input.h"

#include "ServiceClock.h"
#include "ServiceError.h"

#include <QVariant>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavolet::dovrik {

namespace {

// Whole numbers only, within the range a double holds exactly; 42.0 counts as 42.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Values held as 64-bit integers are returned directly, so they stay exact even beyond 2^53.
    // The limit below concerns only numbers held as doubles, where 42.5 fails and 1e3 gives 1000.
    if (value.toVariant().typeId() == QMetaType::LongLong)
        return value.toVariant().toLongLong();
    const double number = value.toDouble();
    constexpr double exact = 9007199254740992.0; // 2^53
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > exact)
        return std::nullopt;
    return static_cast<qint64>(number);
}

} // namespace

// `where` is put straight in front of key names, so it is either empty or ends with a dot.
Input::Input(QJsonObject object, QString where)
    : m_object(std::move(object))
    , m_where(std::move(where))
{ }

void Input::fail(const QString &key, const QString &problem) const
{
    throw ServiceError::invalid(u"'"_s + m_where + key + u"' "_s + problem);
}

bool Input::has(const QString &key) const
{
    const QJsonValue value = m_object.value(key);
    return !value.isUndefined() && !value.isNull();
}

QJsonValue Input::required(const QString &key) const
{
    if (!has(key))
        fail(key, QStringLiteral("값이 없어요."));
    return m_object.value(key);
}

QString Input::text(const QString &key) const
{
    const QJsonValue value = required(key);
    if (!value.isString())
        fail(key, QStringLiteral("값은 문자열이어야 해요."));
    return value.toString();
}

std::optional<QString> Input::optionalText(const QString &key) const
{
    // Only an absent or null value gives nullopt; one of the wrong type still throws. The other
    // optional readers work the same way.
    return has(key) ? std::optional(text(key)) : std::nullopt;
}

qint64 Input::integer(const QString &key) const
{
    const std::optional<qint64> number = wholeNumber(required(key));
    if (!number)
        fail(key, QStringLiteral("값은 정수여야 해요."));
    return *number;
}

bool Input::boolean(const QString &key) const
{
    const QJsonValue value = required(key);
    if (!value.isBool())
        fail(key, QStringLiteral("값은 true 또는 false여야 해요."));
    return value.toBool();
}

std::optional<bool> Input::optionalBoolean(const QString &key) const
{
    return has(key) ? std::optional(boolean(key)) : std::nullopt;
}

QJsonArray Input::array(const QString &key) const
{
    const QJsonValue value = required(key);
    if (!value.isArray())
        fail(key, QStringLiteral("값은 배열이어야 해요."));
    return value.toArray();
}

QList<Input> Input::objects(const QString &key) const
{
    QList<Input> result;
    const QJsonArray values = array(key);
    for (qsizetype i = 0; i < values.size(); ++i) {
        // The third element of "items" gets the prefix "items[2].", so its missing text is
        // reported as 'items[2].text'. For an element that is no object, chopped(1) drops the dot.
        const QString where = m_where + key + u'[' + QString::number(i) + u"]."_s;
        if (!values.at(i).isObject())
            throw ServiceError::invalid(u"'"_s + where.chopped(1) + u"' 값은 객체여야 해요."_s);
        result.append(Input(values.at(i).toObject(), where));
    }
    return result;
}

// A string such as "abc" reads as 0, but a fraction or a boolean is an error, because its JSON
// type or value cannot be an id at all.
qint64 Input::id(const QString &key) const
{
    const QJsonValue value = required(key);
    if (value.isString()) {
        bool ok = false;
        const qint64 number = value.toString().toLongLong(&ok);
        return ok ? number : 0;
    }
    const std::optional<qint64> number = wholeNumber(value);
    if (!number)
        fail(key, QStringLiteral("값은 문자열이나 정수 ID여야 해요."));
    return *number;
}

std::optional<qint64> Input::optionalId(const QString &key) const
{
    return has(key) ? std::optional(id(key)) : std::nullopt;
}

QString Input::date(const QString &key) const
{
    const QString value = text(key);
    if (!ServiceClock::isDate(value))
        fail(key, QStringLiteral("값은 YYYY-MM-DD 형식의 날짜여야 해요."));
    return value;
}

} // namespace tavolet::dovrik
