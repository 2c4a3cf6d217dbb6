#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace tavolet::dovrik {

/// Typed reading of one JSON input object. Every problem is a ServiceError (400) whose Korean
/// message names the key, so the app can show it as it stands.
class Input final
{
public:
    explicit Input(QJsonObject object, QString where = {});

    QString text(const QString &key) const;
    std::optional<QString> optionalText(const QString &key) const;
    qint64 integer(const QString &key) const;
    bool boolean(const QString &key) const;
    std::optional<bool> optionalBoolean(const QString &key) const;
    QJsonArray array(const QString &key) const;
    /// The objects of an array, each wrapped for reading with its position in messages.
    QList<Input> objects(const QString &key) const;
    /// An identifier sent as a JSON string or integer. A string that is not a number can name
    /// nothing here and reads as 0, which no row has, so lookups answer "not found".
    qint64 id(const QString &key) const;
    std::optional<qint64> optionalId(const QString &key) const;
    /// A "YYYY-MM-DD" date.
    QString date(const QString &key) const;
    bool has(const QString &key) const;

private:
    QJsonValue required(const QString &key) const;
    [[noreturn]] void fail(const QString &key, const QString &problem) const;

    QJsonObject m_object;
    QString m_where;
};

} // namespace tavolet::dovrik
