/*
 * Runs real child processes through ProcessResult::run() and checks the output, exit code and
 * timeout flag it returns, or the exception when a launch fails. The children are shell
 * one-liners, helper scripts and a plain sleep. Two pieces of process-wide state shape the runs,
 * the environment and the SIGCHLD setting, so cleanup() resets both after every test row. The
 * elapsed-time limits show that run() returns early and does not wait for a process that is still
 * sleeping.
 */
#include "cli/CLICancellation.h"
#include "cli/ProcessResult.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <system_error>

using namespace tavolet;
using namespace Qt::StringLiterals;

namespace {

QString script(const char *name)
{
    return QStringLiteral(TAVOLET_TEST_SUPPORT_DIR "/runner/") + QLatin1StringView(name);
}

// The first `size` bytes of `line` repeated, as `yes line | head -c size` writes them.
QByteArray repeatedLine(const QByteArray &line, qsizetype size)
{
    // One extra repeat covers the remainder before the cut. For the 10-byte line and 1048576
    // bytes, 104858 repeats make 1048580 bytes, and the cut leaves a last line of just abcdef.
    return line.repeated(size / line.size() + 1).left(size);
}

using Environment = std::optional<QMap<QString, QString>>;

} // namespace

class tst_ProcessResult : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void childSees_data();
    void childSees();
    void readsLargeInterleavedOutput();
    void grandchildDoesNotHoldTheRun();
    void cancelledTokenTerminatesAtLaunch();
    void launchFailureThrows_data();
    void launchFailureThrows();
    void inheritedChildSignalSetting_data();
    void inheritedChildSignalSetting();
};

void tst_ProcessResult::cleanup()
{
    qunsetenv("TAVOLET_PROBE");
    ::signal(SIGCHLD, SIG_DFL);
}

void tst_ProcessResult::childSees_data()
{
    QTest::addColumn<QStringList>("shellArguments");
    QTest::addColumn<Environment>("environment");
    QTest::addColumn<QByteArray>("expectedOutput");
    QTest::addColumn<int>("expectedExitCode");

    const QString cmdline = u"cat /proc/$$/cmdline"_s;
    // The kernel lists the arguments with a NUL after each; _ba keeps the NULs inside the literal,
    // where a plain C string conversion would stop at the first.
    QTest::addRow("argument zero is the executable path")
        << QStringList { u"-c"_s, cmdline } << Environment() << "/bin/sh\0-c\0"_ba + cmdline.toUtf8() + '\0'
        << 0;
    QTest::addRow("given environment only")
        << QStringList { u"-c"_s, u"printf '%s|%s' \"$TAVOLET_PROBE\" \"$ONLY\""_s }
        << Environment(QMap<QString, QString> { { u"ONLY"_s, u"값"_s } }) << "|값"_ba << 0;
    QTest::addRow("inherited environment") << QStringList { u"-c"_s, u"printf '%s' \"$TAVOLET_PROBE\""_s }
                                           << Environment() << "inherited"_ba << 0;
    // cat ends only at end of input, so a child left with an open, silent input would hang until
    // the limit.
    QTest::addRow("standard input is empty")
        << QStringList { u"-c"_s, u"cat; echo end"_s } << Environment() << "end\n"_ba << 0;
    QTest::addRow("exit status") << QStringList { u"-c"_s, u"printf out; exit 7"_s } << Environment()
                                 << "out"_ba << 7;
    // A death by signal is reported as the bare signal number, 9 for SIGKILL, not as the shell's
    // 128 + 9.
    QTest::addRow("ended by a signal")
        << QStringList { u"-c"_s, u"kill -KILL $$"_s } << Environment() << QByteArray() << 9;
}

void tst_ProcessResult::childSees()
{
    QFETCH(QStringList, shellArguments);
    QFETCH(Environment, environment);
    QFETCH(QByteArray, expectedOutput);
    QFETCH(int, expectedExitCode);

    qputenv("TAVOLET_PROBE", "inherited");
    const ProcessResult result = ProcessResult::run(u"/bin/sh"_s, shellArguments, environment, 10);
    QCOMPARE(result.standardOutput, expectedOutput);
    QCOMPARE(result.exitCode, expectedExitCode);
    QVERIFY(!result.timedOut);
}

void tst_ProcessResult::readsLargeInterleavedOutput()
{
    // Each stream carries 10 MiB, far beyond what a pipe buffers by default. If run() read one
    // stream to its end before the other, the child could block on the full pipe and neither side
    // would go on.
    const ProcessResult result = ProcessResult::run(script("big_output.sh"), {}, std::nullopt, 60);

    QVERIFY(!result.timedOut);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.standardOutput.size(), 10 * 1048576);
    QCOMPARE(result.standardError.size(), 10 * 1048576);
    QVERIFY(result.standardOutput == repeatedLine("abcdefghi\n", 1048576).repeated(10));
    QVERIFY(result.standardError == repeatedLine("ERR\n", 1048576).repeated(10));
}

void tst_ProcessResult::grandchildDoesNotHoldTheRun()
{
    QElapsedTimer timer;
    timer.start();
    const ProcessResult result = ProcessResult::run(script("grandchild.sh"), {}, std::nullopt, 10);

    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.standardOutput, "done\n"_ba);
    // The background process holds the pipes for 3 s; the run gives up on them after 0.4 s.
    QCOMPARE_LT(timer.elapsed(), 1500);
}

void tst_ProcessResult::cancelledTokenTerminatesAtLaunch()
{
    const auto token = std::make_shared<CLICancellation>();
    token->cancel();

    QElapsedTimer timer;
    timer.start();
    const ProcessResult result = ProcessResult::run(u"/bin/sleep"_s, { u"5"_s }, std::nullopt, 10, token);

    // 15 is SIGTERM, and timedOut stays false so that a caller can tell cancelling from running
    // out of time.
    QCOMPARE(result.exitCode, 15);
    QVERIFY(!result.timedOut);
    QCOMPARE_LT(timer.elapsed(), 2000);
}

void tst_ProcessResult::launchFailureThrows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("missing") << u"missing"_s;
    QTest::addRow("not executable") << u"plain"_s;
    QTest::addRow("directory") << u"folder"_s;
}

void tst_ProcessResult::launchFailureThrows()
{
    QFETCH(QString, name);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile plain(dir.filePath(u"plain"_s));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    // The content is a valid script; the launch fails only because QFile creates the file without
    // execute permission.
    plain.write("#!/bin/sh\nexit 0\n");
    plain.close();
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));

    QVERIFY_THROWS_EXCEPTION(std::system_error, ProcessResult::run(dir.filePath(name), {}, std::nullopt, 10));
}

namespace {
// Does nothing; its address lets the test see whether run() kept the installed handler.
extern "C" void ignoreSignal(int) { }
} // namespace

// Some launchers start us with SIGCHLD ignored (or with "no child waiting" set): the kernel then
// reaps every child itself and its exit status is lost unless the runner undoes that setting.
void tst_ProcessResult::inheritedChildSignalSetting_data()
{
    QTest::addColumn<bool>("ignored");
    QTest::addRow("SIGCHLD ignored") << true;
    QTest::addRow("handler with no child waiting") << false;
}

void tst_ProcessResult::inheritedChildSignalSetting()
{
    QFETCH(bool, ignored);
    struct sigaction action
    {
    };
    sigemptyset(&action.sa_mask);
    action.sa_handler = ignored ? SIG_IGN : ignoreSignal;
    action.sa_flags = ignored ? 0 : SA_NOCLDWAIT;
    QCOMPARE(::sigaction(SIGCHLD, &action, nullptr), 0);

    // The second run starts from whatever setting the first one left behind and must still get
    // exit code 7.
    for (int run = 0; run < 2; ++run) {
        const ProcessResult result
            = ProcessResult::run(u"/bin/sh"_s, { u"-c"_s, u"printf out; exit 7"_s }, std::nullopt, 10);
        QCOMPARE(result.standardOutput, "out"_ba);
        QCOMPARE(result.exitCode, 7);
    }
    struct sigaction now
    {
    };
    QCOMPARE(::sigaction(SIGCHLD, nullptr, &now), 0);
    // run() changes the setting for the whole process and leaves it changed: ignoring is gone and
    // the no-wait flag is cleared.
    QVERIFY(now.sa_handler != SIG_IGN);
    QCOMPARE(now.sa_flags & SA_NOCLDWAIT, 0);
    if (!ignored)
        QVERIFY(now.sa_handler == ignoreSignal); // someone else's handler stays in place
}

QTEST_GUILESS_MAIN(tst_ProcessResult)
#include "tst_ProcessResult.moc"
