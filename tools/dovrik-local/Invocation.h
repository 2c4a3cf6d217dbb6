#pragma once

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace tavolet::dovrik {

/// One command line, taken apart: the command words ("focus" "status"), the JSON input of
/// "--json-data", the valued options the app appends and the bare flags of the plain forms.
struct Invocation
{
    QStringList words;
    QJsonObject input;
    bool hasInput = false;
    std::optional<QString> operationKey;
    std::optional<QString> expectedRevision;
    QSet<QString> flags;

    /// Longest command line accepted, in UTF-16 units of all arguments together. The kernel
    /// already refuses a single argument over 128 KiB; this bounds what many can add up to.
    static constexpr qsizetype maxLength = 1024 * 1024;

    /// Throws ServiceError (400) for an oversized line, an unknown or repeated option, a missing
    /// option value, or "--json-data" that is not one JSON object.
    static Invocation parse(const QStringList &arguments);

    QString command() const { return words.join(QLatin1Char(' ')); }
    bool hasFlag(const QString &flag) const { return flags.contains(flag); }
};

} // namespace tavolet::dovrik
