#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/types.h>

namespace tavolet {

/// One launched child process: how to signal it and collect its status without ever touching a
/// process identifier that the system may already have given to someone else.
class ChildProcess final
{
public:
    /// Starts `executable` (argument 0 is its path) with standard input on the null device and
    /// standard output and error on the given descriptors. `environment` absent: the child
    /// inherits ours. Throws std::system_error when the file cannot be executed.
    static std::shared_ptr<ChildProcess> spawn(const QString &executable, const QStringList &arguments,
        const std::optional<QMap<QString, QString>> &environment, int stdoutFd, int stderrFd);

    ChildProcess(pid_t pid, int pidfd);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    pid_t pid() const { return m_pid; }
    /// A descriptor that becomes readable when the child ends, or -1 where the kernel has none.
    int exitDescriptor() const { return m_pidfd; }

    /// The polite termination request (SIGTERM); nothing once the child was collected.
    void terminate();
    /// SIGKILL; nothing once the child was collected.
    void kill();

    /// Collects the child's status if it has ended, without blocking. True once it has ended.
    bool reap();
    /// The exit status, or the signal number for a child ended by a signal; −1 while running.
    int terminationStatus() const;

    /// Collects the child on a background thread once it ends, so it never stays a zombie.
    static void reapLater(std::shared_ptr<ChildProcess> child);

    /// Undoes an inherited SIGCHLD setting under which the kernel reaps children itself (ignored,
    /// or "no child waiting"), which would lose every exit status. A handler someone installed
    /// stays in place. Called before every launch; cheap when nothing needs undoing.
    static void keepExitStatuses();

private:
    void sendSignal(int signal);

    const pid_t m_pid;
    const int m_pidfd;
    mutable std::mutex m_mutex;
    bool m_reaped = false;
    int m_status = -1;
};

} // namespace tavolet
