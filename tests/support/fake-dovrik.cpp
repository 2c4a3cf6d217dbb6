// A scripted stand-in for the command-line tool, for controller tests: a small program rather
// than a script, so that the many runs of a test start in a millisecond.
//
// Every call appends its arguments (one line, joined by " ") to $FAKE_DOVRIK_DIR/calls.log and
// its pid to $FAKE_DOVRIK_DIR/pids.log. The answer comes from the folder
// $FAKE_DOVRIK_DIR/<key>/, where <key> is the words before "--json-data" (or all arguments)
// joined by "_", e.g. focus_status, focus_extend, login_--kelvora_--again:
//   stdout, stderr  printed as they are (missing: nothing)
//   exit            exit status (missing: 0)
//   gate            when present, the call waits until $FAKE_DOVRIK_DIR/<key>.open exists
//   sleep           seconds to wait before answering
// A polite termination request ends the call at once with status 143. A call that gets to its
// answer appends its pid to $FAKE_DOVRIK_DIR/answered.log.
//
// Only the C and POSIX libraries: no Qt start-up in every run.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string s_dir;

bool exists(const std::string &path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0;
}

bool readFile(const std::string &path, std::string &contents)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0)
            contents.append(buffer, size_t(got));
    }
    ::close(fd);
    return true;
}

void writeAll(int fd, const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return;
        done += size_t(wrote);
    }
}

/// One write in append mode: lines of concurrent calls never interleave.
void appendLine(const std::string &name, const std::string &line)
{
    const int fd = ::open((s_dir + '/' + name).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    writeAll(fd, line + '\n');
    ::close(fd);
}

void wait(double seconds)
{
    if (seconds <= 0)
        return;
    timespec left { time_t(seconds), long((seconds - double(time_t(seconds))) * 1e9) };
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) { }
}

void terminated(int)
{
    ::_exit(143);
}

} // namespace

int main(int argc, char **argv)
{
    const char *dir = std::getenv("FAKE_DOVRIK_DIR");
    if (!dir || !*dir) {
        std::fputs("fake-dovrik: FAKE_DOVRIK_DIR: parameter null or not set\n", stderr);
        return 1;
    }
    s_dir = dir;
    std::signal(SIGTERM, terminated);

    std::string key;
    std::string line;
    bool inWords = true;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--json-data")
            inWords = false;
        if (inWords)
            key += (i > 1 ? "_" : "") + argument;
        line += (i > 1 ? " " : "") + argument;
    }
    const std::string pid = std::to_string(::getpid());
    appendLine("calls.log", line);
    appendLine("pids.log", pid);

    const std::string answer = s_dir + '/' + key;
    if (exists(answer + "/gate")) {
        while (!exists(s_dir + '/' + key + ".open"))
            wait(0.02);
    }
    std::string text;
    if (readFile(answer + "/sleep", text))
        wait(std::strtod(text.c_str(), nullptr));
    appendLine("answered.log", pid);

    text.clear();
    if (readFile(answer + "/stdout", text))
        writeAll(STDOUT_FILENO, text);
    text.clear();
    if (readFile(answer + "/stderr", text))
        writeAll(STDERR_FILENO, text);
    text.clear();
    if (readFile(answer + "/exit", text))
        return std::atoi(text.c_str()) & 0xff;
    return 0;
}
