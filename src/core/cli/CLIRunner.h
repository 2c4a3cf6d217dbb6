#pragma once

#include "cli/CLICancellation.h"
#include "cli/CLIError.h"
#include "cli/PathCache.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>

namespace tavolet {

/// The one way the application runs the tool: finds it, builds its arguments and environment,
/// runs it off the caller's thread with a time-out and turns every failure into a CLIError.
/// Copies are cheap and share one cache of the resolved path.
class CLIRunner final
{
public:
    using Environment = QMap<QString, QString>;
    using ShellLookup = std::function<std::optional<QString>()>;

    static inline const QString executableVariable = QStringLiteral("DOVRIK_CLI");
    static inline const QString autoUpdateVariable = QStringLiteral("DOVRIK_AUTO_UPDATE");
    static inline const QString defaultSearchPath = QStringLiteral("/usr/bin:/bin:/usr/sbin:/sbin");
    static inline const QStringList appendedSearchPath
        = { QStringLiteral("/opt/homebrew/bin"), QStringLiteral("/usr/local/bin") };
    static inline const QString jsonDataArgument = QStringLiteral("--json-data");
    static inline const QStringList shellLookupArguments
        = { QStringLiteral("-lc"), QStringLiteral("command -v dovrik") };
    static constexpr double shellLookupTimeout = 10.0;
    static constexpr double defaultTimeout = 30.0;

    /// `shellLookup` empty: `loginShellLookup`. Each call makes a fresh, empty path cache.
    explicit CLIRunner(
        Environment environment, ShellLookup shellLookup = {}, double timeout = defaultTimeout);

    const Environment &environment() const { return m_environment; }
    double timeout() const { return m_timeout; }

    /// A copy with another time-out, sharing this runner's path cache.
    CLIRunner withTimeout(double seconds) const;
    bool sharesPathCache(const CLIRunner &other) const { return m_cache == other.m_cache; }

    /// Asks the user's login shell where the tool is. Absent when the shell fails, times out
    /// or prints nothing.
    static std::optional<QString> loginShellLookup();
    /// The login shell of the passwd entry, or /bin/sh when it has none or it cannot be run.
    static QString loginShell();
    /// Runs `executable` with `arguments` in our environment and returns the last non-empty line
    /// of its output, without surrounding spaces and tabs. Absent on any failure.
    static std::optional<QString> lastOutputLine(
        const QString &executable, const QStringList &arguments, double timeout);

    /// The tool's absolute path: the cache, else "DOVRIK_CLI" when it names an executable file,
    /// else the shell lookup's absolute answer. Throws CLIError::notFound().
    QString resolveExecutable() const;

    /// The runner's environment with auto-update off and a search path that starts with the
    /// executable's directory.
    Environment childEnvironment(const QString &executable) const;

    /// The argument vector of a subcommand with JSON input: path, "--json-data", the compact
    /// JSON text (sorted keys, "/" unescaped), then the extra arguments.
    static QStringList commandArguments(
        const QStringList &path, const QJsonObject &input, const QStringList &extraArguments);

    /// Runs a subcommand that takes JSON input; returns its standard output or throws CLIError.
    QCoro::Task<QByteArray> run(
        const QStringList &path, const QJsonObject &input, const QStringList &extraArguments = {}) const;

    /// Runs the tool with a literal argument vector; returns its standard output or throws
    /// CLIError. The work happens on a background thread; the caller resumes on its own thread.
    QCoro::Task<QByteArray> run(
        const QStringList &arguments, std::shared_ptr<CLICancellation> cancellation = nullptr) const;

    /// The blocking part of `run`: the standard output of a successful run, or the error to throw.
    std::variant<QByteArray, CLIError> runBlocking(
        const QStringList &arguments, const std::shared_ptr<CLICancellation> &cancellation) const;

private:
    Environment m_environment;
    ShellLookup m_shellLookup;
    double m_timeout;
    std::shared_ptr<PathCache> m_cache;
};

} // namespace tavolet
