#pragma once

#include <QByteArray>
#include <QString>

namespace tavolet::dovrik {

/// A refused or failed command. Printed as the last line of standard error, as the app expects
/// from the tool: {"apiCode": …, "error": <Korean text for the user>, "status": …}.
struct ServiceError
{
    QString apiCode;
    QString message;
    int status = 400;

    static ServiceError invalid(const QString &message)
    {
        return { QStringLiteral("INVALID_INPUT"), message, 400 };
    }
    static ServiceError conflict(const QString &code, const QString &message)
    {
        return { code, message, 409 };
    }
    static ServiceError notFound(const QString &code, const QString &message)
    {
        return { code, message, 404 };
    }
    static ServiceError internal(const QString &detail);
    static ServiceError loginRequired();
    static ServiceError unknownAction(const QString &words);
    /// A scrum item that is not the member's or no longer exists.
    static ServiceError itemNotFound();

    /// The one-line JSON object, with a trailing line feed.
    QByteArray toLine() const;

    friend bool operator==(const ServiceError &, const ServiceError &) = default;
};

} // namespace tavolet::dovrik
