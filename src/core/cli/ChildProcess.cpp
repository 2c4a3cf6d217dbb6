/*
 * Launches a child through posix_spawn and then signals and collects it by process identifier. The
 * spawn function builds the argument and environment arrays, sets up the child's descriptors and
 * signal state, and wraps the new identifier, with a pidfd where the kernel offers one, in a
 * shared object. Signalling and reaping take the same mutex and check the same reaped flag, so no
 * signal is sent once the child's status has been collected. A child that outlives its caller's
 * interest can be handed to a detached thread that polls until it ends.
 */
#include "cli/ChildProcess.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace tavolet {

namespace {

// A null-terminated char* array over byte strings that it keeps alive.
class CStringArray
{
public:
    explicit CStringArray(std::vector<QByteArray> strings)
        : m_strings(std::move(strings))
    {
        // Pointers are taken only once the strings sit in their final vector; adding a string
        // later could move short-lived buffers and leave these dangling.
        for (QByteArray &s : m_strings)
            m_pointers.push_back(s.data());
        m_pointers.push_back(nullptr);
    }
    char **data() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_strings;
    std::vector<char *> m_pointers;
};

int openPidfd(pid_t pid)
{
#ifdef SYS_pidfd_open
    // Returns -1 when the kernel refuses, which leaves callers to poll for the end and to signal
    // by plain identifier.
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
        return static_cast<int>(fd);
    }
#else
    Q_UNUSED(pid)
#endif
    return -1;
}

struct SpawnSetup
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    SpawnSetup(int stdoutFd, int stderrFd)
    {
        posix_spawn_file_actions_init(&actions);
        // These actions run in the child in this order. The copies made by dup2 lose
        // close-on-exec, so descriptors 0 to 2 survive the exec while close-on-exec originals
        // vanish.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, stderrFd, STDERR_FILENO);

        // The child starts with no blocked signals and default dispositions, whatever the
        // launching thread or the application had set (an ignored SIGPIPE, for one).
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup()
    {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup &) = delete;
    SpawnSetup &operator=(const SpawnSetup &) = delete;
};

} // namespace

std::shared_ptr<ChildProcess> ChildProcess::spawn(const QString &executable, const QStringList &arguments,
    const std::optional<QMap<QString, QString>> &environment, int stdoutFd, int stderrFd)
{
    const QByteArray path = QFile::encodeName(executable);
    std::vector<QByteArray> argv { path };
    for (const QString &argument : arguments)
        argv.push_back(argument.toUtf8());
    CStringArray argvArray(std::move(argv));

    // An empty map still yields an array holding just the null terminator, so the child gets an
    // empty environment; only an absent one falls back to environ.
    std::optional<CStringArray> envArray;
    if (environment) {
        std::vector<QByteArray> entries;
        for (auto it = environment->cbegin(); it != environment->cend(); ++it)
            entries.push_back(it.key().toUtf8() + '=' + it.value().toUtf8());
        envArray.emplace(std::move(entries));
    }

    // Must come before the launch: a child that ends at once would otherwise be reaped by the
    // kernel and its status lost.
    keepExitStatuses();
    SpawnSetup setup(stdoutFd, stderrFd);
    pid_t pid = 0;
    // glibc reports a failed exec (missing file, no permission) as the result of posix_spawn.
    const int error = ::posix_spawn(&pid, path.constData(), &setup.actions, &setup.attributes,
        argvArray.data(), envArray ? envArray->data() : environ);
    // posix_spawn returns the error number instead of setting errno.
    if (error != 0)
        throw std::system_error(error, std::generic_category(), "posix_spawn " + path.toStdString());
    return std::make_shared<ChildProcess>(pid, openPidfd(pid));
}

ChildProcess::ChildProcess(pid_t pid, int pidfd)
    : m_pid(pid)
    , m_pidfd(pidfd)
{ }

ChildProcess::~ChildProcess()
{
    if (m_pidfd >= 0)
        ::close(m_pidfd);
}

void ChildProcess::terminate()
{
    sendSignal(SIGTERM);
}

void ChildProcess::kill()
{
    sendSignal(SIGKILL);
}

void ChildProcess::sendSignal(int signal)
{
    // Holding the lock keeps the child from being collected meanwhile, so the identifier still
    // names our child when the signal goes out.
    const std::lock_guard lock(m_mutex);
    if (m_reaped)
        return;
#ifdef SYS_pidfd_send_signal
    if (m_pidfd >= 0 && ::syscall(SYS_pidfd_send_signal, m_pidfd, signal, nullptr, 0) == 0)
        return;
#endif
    ::kill(m_pid, signal);
}

bool ChildProcess::reap()
{
    const std::lock_guard lock(m_mutex);
    if (m_reaped)
        return true;
    // waitpid gives 0 while the child runs. Any failure other than EINTR, such as ECHILD, also
    // counts as ended, since waiting again could not help; the status then stays -1.
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(m_pid, &status, WNOHANG);
    } while (result == -1 && errno == EINTR);
    if (result == 0)
        return false;
    m_reaped = true;
    // Exit code 3 is stored as 3, and an end by SIGKILL as 9.
    if (result == m_pid)
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    return true;
}

int ChildProcess::terminationStatus() const
{
    const std::lock_guard lock(m_mutex);
    return m_status;
}

void ChildProcess::keepExitStatuses()
{
    struct sigaction current
    {
    };
    if (::sigaction(SIGCHLD, nullptr, &current) != 0)
        return;
    if (current.sa_handler != SIG_IGN && (current.sa_flags & SA_NOCLDWAIT) == 0)
        return;
    // The disposition is process-wide, so only the parts that discard statuses change; a real
    // handler is kept even when the flag is cleared.
    if (current.sa_handler == SIG_IGN)
        current.sa_handler = SIG_DFL;
    current.sa_flags &= ~SA_NOCLDWAIT;
    ::sigaction(SIGCHLD, &current, nullptr);
}

void ChildProcess::reapLater(std::shared_ptr<ChildProcess> child)
{
    // The captured pointer keeps the object and its pidfd alive until the child is collected.
    std::thread([child = std::move(child)] {
        while (!child->reap())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }).detach();
}

} // namespace tavolet
