#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tavolet {

class CLICancellation;

/// What one finished (or abandoned) child process left behind.
struct ProcessResult
{
    /// The exit status, the signal number for a child ended by a signal, or −1 when the child
    /// was still running when collected.
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    /// The child did not end within the time-out.
    bool timedOut = false;

    /// After a time-out: how long the child has to end after SIGTERM, and then after SIGKILL.
    static constexpr double terminateGraceSeconds = 1.0;
    static constexpr double killGraceSeconds = 0.5;
    /// How long output is still collected after the child ended (a grandchild may hold the pipes).
    static constexpr double drainSeconds = 0.4;

    /// Runs `executable` synchronously with standard input on the null device, reading both
    /// output streams while it runs. `environment` absent: the child inherits ours. A token
    /// cancelled before the launch terminates the child right after it. Throws
    /// std::system_error only when the child cannot be launched.
    static ProcessResult run(const QString &executable, const QStringList &arguments,
        const std::optional<QMap<QString, QString>> &environment, double timeout,
        const std::shared_ptr<CLICancellation> &cancellation = nullptr);

    friend bool operator==(const ProcessResult &, const ProcessResult &) = default;
};

} // namespace tavolet
