/*
 * Finds the command line tool, runs it as a child process and hands back its standard output or a
 * CLIError. The public run functions lead to runInBackground, which moves the blocking work to a
 * pool thread and awaits it; there runBlocking resolves the path, prepares the environment, starts
 * the child and sorts the outcome. Errors travel from the pool thread as values and are thrown
 * only once the coroutine resumes. The resolved path is kept in a cache that copies of a runner
 * share.
 */
#include "cli/CLIRunner.h"

#include "cli/ProcessResult.h"
#include "cli/TextLines.h"
#include "common/TimingLog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <pwd.h>
#include <qcoro/qcorofuture.h>
#include <sys/stat.h>
#include <system_error>
#include <utility>
#include <unistd.h>
#include <vector>

namespace tavolet {

namespace {

// The regular-file test matters because directories also pass X_OK, where it means permission to
// search. stat follows symbolic links, so a link to an executable is accepted.
bool isExecutableFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info
    {
    };
    return ::stat(native.constData(), &info) == 0 && S_ISREG(info.st_mode)
        && ::access(native.constData(), X_OK) == 0;
}

// Runs may wait for minutes (a sign-in waits for the browser), so they get their own pool
// instead of starving the global one, which has only as many threads as there are cores.
// Never destroyed: a pool's destructor would wait for a run still in progress at exit.
QThreadPool *runPool()
{
    static QThreadPool *const pool = [] {
        auto *created = new QThreadPool;
        // Further runs wait in the pool's queue once 64 are in progress.
        created->setMaxThreadCount(64);
        return created;
    }();
    return pool;
}

// The parameters are taken by value because they must live in the coroutine's frame: a reference
// could dangle after the first suspension.
QCoro::Task<QByteArray> runInBackground(
    CLIRunner runner, QStringList arguments, std::shared_ptr<CLICancellation> cancellation)
{
    QElapsedTimer clock;
    clock.start();
    // Named, not temporaries of the co_await expression: GCC 12 destroys such temporaries twice.
    const QFuture<std::pair<std::variant<QByteArray, CLIError>, qint64>> future
        = QtConcurrent::run(runPool(), [runner, arguments, cancellation] {
              // Started on the pool thread, so it leaves out the wait for a free thread that the
              // outer clock includes. It does cover the search for the executable.
              QElapsedTimer processClock;
              processClock.start();
              auto outcome = runner.runBlocking(arguments, cancellation);
              return std::make_pair(std::move(outcome), processClock.nsecsElapsed());
          });
    auto [outcome, processNanoseconds] = co_await future;
    if (timingLog().isDebugEnabled()) {
        // The subcommand's words only: the rest may hold what the user typed.
        QStringList words;
        for (const QString &argument : arguments) {
            // For the arguments "a", "b", "--c", "d" only "a b" is logged.
            if (argument.startsWith(u'-'))
                break;
            words.append(argument);
        }
        // A failed run has no output to measure and is logged as -1 bytes.
        const auto *output = std::get_if<QByteArray>(&outcome);
        qCDebug(timingLog, "tool %s: %.1f ms (the process %.1f ms), %lld bytes", qUtf8Printable(words.join(u' ')),
            clock.nsecsElapsed() / 1e6, processNanoseconds / 1e6, output ? qint64(output->size()) : -1LL);
    }
    if (auto *error = std::get_if<CLIError>(&outcome))
        throw *error;
    co_return std::get<QByteArray>(std::move(outcome));
}

} // namespace

CLIRunner::CLIRunner(Environment environment, ShellLookup shellLookup, double timeout)
    : m_environment(std::move(environment))
    , m_shellLookup(shellLookup ? std::move(shellLookup) : ShellLookup(&CLIRunner::loginShellLookup))
    , m_timeout(timeout)
    , m_cache(std::make_shared<PathCache>())
{ }

// The copy points to the same m_cache, so a path found or forgotten by one runner is found or
// forgotten for both.
CLIRunner CLIRunner::withTimeout(double seconds) const
{
    CLIRunner copy = *this;
    copy.m_timeout = seconds;
    return copy;
}

QString CLIRunner::loginShell()
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system names no limit, hence the fallback size. The strings in
    // entry point into this buffer, so it has to stay alive until the shell's path is converted.
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
    passwd entry {};
    passwd *found = nullptr;
    // A missing user entry is reported as success with found left null, so both are tested.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found
        && found->pw_shell) {
        const QString shell = QFile::decodeName(found->pw_shell);
        if (!shell.isEmpty() && isExecutableFile(shell))
            return shell;
    }
    return QStringLiteral("/bin/sh");
}

// Only the last line is used, since a shell's startup files may print text of their own before the
// answer. A failed launch, a timeout, a non-zero exit and empty output all give no value.
std::optional<QString> CLIRunner::lastOutputLine(
    const QString &executable, const QStringList &arguments, double timeout)
{
    ProcessResult result;
    try {
        result = ProcessResult::run(executable, arguments, std::nullopt, timeout);
    } catch (const std::system_error &) {
        return std::nullopt;
    }
    if (result.timedOut || result.exitCode != 0)
        return std::nullopt;
    const QStringList lines = TextLines::split(QString::fromUtf8(result.standardOutput));
    if (lines.isEmpty())
        return std::nullopt;
    return TextLines::trimSpacesAndTabs(lines.last());
}

std::optional<QString> CLIRunner::loginShellLookup()
{
    return lastOutputLine(loginShell(), shellLookupArguments, shellLookupTimeout);
}

// Tries the cache, then the environment variable, then the shell lookup, which may start a process
// and block. Only a success is stored, so after a failure the next run searches again.
QString CLIRunner::resolveExecutable() const
{
    // The stored path is not checked again here; runBlocking clears it when the launch fails.
    if (auto stored = m_cache->stored())
        return *stored;

    const QString named = m_environment.value(executableVariable);
    if (!named.isEmpty() && isExecutableFile(named)) {
        m_cache->store(named);
        return named;
    }

    if (const std::optional<QString> answer = m_shellLookup()) {
        const QString path = answer->trimmed();
        // A shell may answer with a bare word, such as the name of a function. Without the slash
        // test such a word would be looked up relative to the current directory.
        if (path.startsWith(u'/') && isExecutableFile(path)) {
            m_cache->store(path);
            return path;
        }
    }
    throw CLIError::notFound();
}

// Puts the tool's own directory first in PATH, so that programs installed beside it are found. For
// "/opt/x/bin/tool" and a PATH of "/usr/bin::/bin" the result starts with
// "/opt/x/bin:/usr/bin:/bin", followed by the entries of appendedSearchPath not yet present.
CLIRunner::Environment CLIRunner::childEnvironment(const QString &executable) const
{
    Environment environment = m_environment;
    environment.insert(autoUpdateVariable, QStringLiteral("0"));

    const qsizetype slash = executable.lastIndexOf(u'/');
    const QString directory = slash > 0 ? executable.left(slash)
        : slash == 0                    ? QStringLiteral("/")
                                        : QString();
    const QString base = m_environment.value(QStringLiteral("PATH"), defaultSearchPath);

    QStringList candidates { directory };
    candidates += base.split(u':', Qt::SkipEmptyParts);
    candidates += appendedSearchPath;
    // An empty entry in PATH means the current directory. One can still arise here from an
    // executable name without a slash.
    candidates.removeAll(QString());
    candidates.removeDuplicates();
    environment.insert(QStringLiteral("PATH"), candidates.join(u':'));
    return environment;
}

// The compact form keeps the whole input on one line, and it is passed as a single argument, so no
// shell quoting is needed.
QStringList CLIRunner::commandArguments(
    const QStringList &path, const QJsonObject &input, const QStringList &extraArguments)
{
    QStringList arguments = path;
    arguments << jsonDataArgument << QString::fromUtf8(QJsonDocument(input).toJson(QJsonDocument::Compact));
    arguments += extraArguments;
    return arguments;
}

QCoro::Task<QByteArray> CLIRunner::run(
    const QStringList &path, const QJsonObject &input, const QStringList &extraArguments) const
{
    return run(commandArguments(path, input, extraArguments), std::shared_ptr<CLICancellation>());
}

QCoro::Task<QByteArray> CLIRunner::run(
    const QStringList &arguments, std::shared_ptr<CLICancellation> cancellation) const
{
    // The coroutine works on its own copy, so the task stays valid if this runner goes away.
    return runInBackground(*this, arguments, std::move(cancellation));
}

// Blocks until the child is done, and possibly for the shell lookup before that, so it belongs on
// a pool thread.
std::variant<QByteArray, CLIError> CLIRunner::runBlocking(
    const QStringList &arguments, const std::shared_ptr<CLICancellation> &cancellation) const
{
    QString executable;
    try {
        executable = resolveExecutable();
    } catch (const CLIError &error) {
        return error;
    }

    ProcessResult result;
    try {
        result = ProcessResult::run(
            executable, arguments, childEnvironment(executable), m_timeout, cancellation);
    } catch (const std::system_error &) {
        // The tool moved or lost its permission: forget it so the next run looks again.
        m_cache->clear();
        return CLIError::notFound();
    }

    // The order counts: a terminated child may also show a non-zero exit code, which would
    // otherwise be reported as a failure of the tool. A cancelled run gives the cancelled error
    // even if the child had already exited with 0.
    if (cancellation && cancellation->isCancelled())
        return CLIError::cancelled();
    if (result.timedOut)
        return CLIError::timedOut();
    if (result.exitCode == 0)
        return result.standardOutput;
    return CLIError::fromOutput(result.standardOutput, result.standardError, result.exitCode);
}

} // namespace tavolet
