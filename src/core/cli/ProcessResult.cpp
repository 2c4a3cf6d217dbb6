#include "cli/ProcessResult.h"

#include "cli/CLICancellation.h"
#include "cli/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace tavolet {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped so that absurd time-outs cannot overflow the clock's arithmetic.
Clock::duration seconds(double value)
{
    const double clamped = value > 0 ? std::min(value, 1e9) : 0.0;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(clamped));
}

// Where the kernel gives no exit descriptor, the child's end is noticed by polling this often.
constexpr auto exitPollInterval = std::chrono::milliseconds(10);

void closeQuietly(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

struct Pipe
{
    int readEnd = -1;
    int writeEnd = -1;

    Pipe()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw std::system_error(errno, std::generic_category(), "pipe2");
        readEnd = fds[0];
        writeEnd = fds[1];
    }
    ~Pipe()
    {
        closeQuietly(readEnd);
        closeQuietly(writeEnd);
    }
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;
};

// The read end of one output pipe and everything read from it so far.
struct OutputStream
{
    int &fd;
    QByteArray bytes;

    bool isOpen() const { return fd >= 0; }

    void readAvailable()
    {
        char buffer[65536];
        for (;;) {
            const ssize_t count = ::read(fd, buffer, sizeof buffer);
            if (count > 0) {
                bytes.append(buffer, count);
                if (static_cast<size_t>(count) < sizeof buffer)
                    return;
                continue;
            }
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0 && errno == EAGAIN)
                return;
            closeQuietly(fd); // end of file, or an error that ends this stream
            return;
        }
    }
};

class Collector
{
public:
    Collector(ChildProcess &child, OutputStream &out, OutputStream &err)
        : m_child(child)
        , m_streams { &out, &err }
    { }

    bool childEnded() const { return m_ended; }
    bool streamsOpen() const { return m_streams[0]->isOpen() || m_streams[1]->isOpen(); }

    // Reads output and watches the child until it ends or the deadline passes.
    void waitForExit(Clock::time_point deadline)
    {
        while (!m_ended && Clock::now() < deadline)
            step(deadline, true);
    }

    // Reads what is left until both streams are closed or the deadline passes.
    void drain(Clock::time_point deadline)
    {
        while (streamsOpen() && Clock::now() < deadline)
            step(deadline, false);
    }

private:
    void step(Clock::time_point deadline, bool watchChild)
    {
        std::vector<pollfd> fds;
        for (OutputStream *stream : m_streams) {
            if (stream->isOpen())
                fds.push_back({ stream->fd, POLLIN, 0 });
        }
        const int exitFd = m_child.exitDescriptor();
        const bool watchExitFd = watchChild && exitFd >= 0;
        if (watchExitFd)
            fds.push_back({ exitFd, POLLIN, 0 });

        auto wait = deadline - Clock::now();
        if (watchChild && !watchExitFd)
            wait = std::min<Clock::duration>(wait, exitPollInterval);
        const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
        // A failed poll (interrupted, or out of memory) only means another round until the deadline.
        ::poll(fds.data(), fds.size(), static_cast<int>(std::clamp<long long>(waitMs, 0, INT_MAX)));

        for (const pollfd &entry : fds) {
            if (entry.revents == 0)
                continue;
            for (OutputStream *stream : m_streams) {
                if (stream->fd == entry.fd)
                    stream->readAvailable();
            }
        }
        if (watchChild)
            m_ended = m_child.reap();
    }

    ChildProcess &m_child;
    OutputStream *m_streams[2];
    bool m_ended = false;
};

} // namespace

ProcessResult ProcessResult::run(const QString &executable, const QStringList &arguments,
    const std::optional<QMap<QString, QString>> &environment, double timeout,
    const std::shared_ptr<CLICancellation> &cancellation)
{
    Pipe outPipe;
    Pipe errPipe;
    const std::shared_ptr<ChildProcess> child
        = ChildProcess::spawn(executable, arguments, environment, outPipe.writeEnd, errPipe.writeEnd);

    if (cancellation && cancellation->attach(child))
        child->terminate();

    // Only the child holds the write ends now, so end of file arrives when it (and anything it
    // passed them on to) is gone.
    closeQuietly(outPipe.writeEnd);
    closeQuietly(errPipe.writeEnd);
    for (const int fd : { outPipe.readEnd, errPipe.readEnd })
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);

    OutputStream out { outPipe.readEnd, {} };
    OutputStream err { errPipe.readEnd, {} };
    Collector collector(*child, out, err);
    ProcessResult result;

    collector.waitForExit(Clock::now() + seconds(timeout));
    if (!collector.childEnded()) {
        result.timedOut = true;
        child->terminate();
        collector.waitForExit(Clock::now() + seconds(terminateGraceSeconds));
        if (!collector.childEnded()) {
            child->kill();
            collector.waitForExit(Clock::now() + seconds(killGraceSeconds));
        }
    }

    collector.drain(Clock::now() + seconds(drainSeconds));

    result.exitCode = child->terminationStatus();
    if (!collector.childEnded())
        ChildProcess::reapLater(child);
    result.standardOutput = std::move(out.bytes);
    result.standardError = std::move(err.bytes);
    return result;
}

} // namespace tavolet
