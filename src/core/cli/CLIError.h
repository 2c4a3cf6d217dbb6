#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace tavolet {

/// The single error value of a failed run of the tool. Thrown by value.
struct CLIError
{
    std::optional<QString> apiCode;
    QString message;
    std::optional<qint64> status;

    static inline const QString notFoundCode = QStringLiteral("DOVRIK_CLI_NOT_FOUND");
    static inline const QString timedOutCode = QStringLiteral("DOVRIK_CLI_TIMEOUT");
    static inline const QString cancelledCode = QStringLiteral("DOVRIK_CLI_CANCELLED");

    /// Message of a tool error that carries a code but no text.
    static inline const QString genericMessage = QStringLiteral("요청을 처리하지 못했어요.");
    /// Start of the message when nothing the tool printed explains the failure.
    static inline const QString exitStatusPrefix = QStringLiteral("dovrik CLI가 실패했어요(종료 코드 ");
    /// Longest excerpt of the tool's output quoted in a message, in user-perceived characters.
    static constexpr int maxExcerptCharacters = 200;

    static CLIError notFound();
    static CLIError cancelled();
    static CLIError timedOut();

    /// Builds the error of a non-zero exit from what the child printed. Never fails.
    static CLIError fromOutput(const QByteArray &stdoutBytes, const QByteArray &stderrBytes, int exitCode);

    /// The last JSON object in the bytes: the whole text, else the last line that begins with "{".
    static std::optional<QJsonObject> lastJSONObject(const QByteArray &bytes);

    friend bool operator==(const CLIError &, const CLIError &) = default;
};

} // namespace tavolet
