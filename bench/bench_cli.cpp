#include "cli/CLIRunner.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

using namespace tavolet;

namespace {

// Awaiting a run needs an event loop; one application object serves every benchmark.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "tavolet_bench";
    static char *argv[] = { name, nullptr };
    new QCoreApplication(argc, argv);
}

void bareSpawnAndWait(const char *path)
{
    char *argv[] = { const_cast<char *>(path), nullptr };
    pid_t pid = 0;
    if (::posix_spawn(&pid, path, nullptr, nullptr, argv, environ) != 0)
        return;
    int status = 0;
    ::waitpid(pid, &status, 0);
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One full run of a trivial tool (resolution, environment, pipes, background thread, resuming on
// the caller's event loop) against a bare posix_spawn + waitpid of the same file. The counter
// "ratio" is the runner's time over the bare time.
void BM_RunVersusBareSpawn(benchmark::State &state)
{
    ensureApplication();
    const char *tool = "/bin/true";
    const CLIRunner runner({ { CLIRunner::executableVariable, QString::fromLatin1(tool) } },
        [] { return std::optional<QString>(); });
    QCoro::waitFor(runner.run(QStringList())); // fills the path cache and starts a pool thread

    double runSeconds = 0;
    double bareSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(QCoro::waitFor(runner.run(QStringList())));
        runSeconds += secondsSince(start);

        start = std::chrono::steady_clock::now();
        bareSpawnAndWait(tool);
        bareSeconds += secondsSince(start);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["run_us"] = runSeconds / iterations * 1e6;
    state.counters["bare_us"] = bareSeconds / iterations * 1e6;
    state.counters["ratio"] = bareSeconds > 0 ? runSeconds / bareSeconds : 0;
}
BENCHMARK(BM_RunVersusBareSpawn)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
