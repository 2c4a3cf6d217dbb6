#include "cli/CLICancellation.h"
#include "cli/CLIRunner.h"
#include "common/TimingLog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <variant>

using namespace tavolet;
using namespace Qt::StringLiterals;

namespace {

using Outcome = std::variant<QByteArray, CLIError>;

// The support folder is a string literal from the build, joined to "/runner/" at compile time.
QString script(const char *name)
{
    return QStringLiteral(TAVOLET_TEST_SUPPORT_DIR "/runner/") + QLatin1StringView(name);
}

// Turns either kind of result into one line, so that a failed comparison can be read. The leading
// word keeps output from being mistaken for an error.
QString describe(const Outcome &outcome)
{
    // Percent encoding makes invisible bytes show: a NUL after "focus" appears as focus%00. The
    // listed punctuation stays as it is, to keep JSON legible.
    if (const auto *bytes = std::get_if<QByteArray>(&outcome))
        return u"bytes "_s + QString::fromUtf8(bytes->toPercentEncoding(" {}\":,/"));
    const auto &error = std::get<CLIError>(outcome);
    return u"CLIError(%1, \"%2\", %3)"_s.arg(error.apiCode.value_or(u"-"_s), error.message,
        error.status ? QString::number(*error.status) : u"-"_s);
}

// Turns a thrown CLIError into an ordinary value. The task is taken by value, so it lives in this
// coroutine's frame until it finishes; other exceptions pass through.
QCoro::Task<Outcome> capture(QCoro::Task<QByteArray> task)
{
    try {
        co_return Outcome(co_await std::move(task));
    } catch (const CLIError &error) {
        co_return Outcome(error);
    }
}

// Blocks the caller but keeps an event loop running, so timers go on firing during the wait.
Outcome outcomeOf(QCoro::Task<QByteArray> task)
{
    return QCoro::waitFor(capture(std::move(task)));
}

// Keeps the tests from finding a tool that happens to be installed on this machine.
const CLIRunner::ShellLookup findsNothing = [] { return std::optional<QString>(); };

// The base environment holds one variable and no PATH, so these runs also use the default PATH for
// the child.
CLIRunner runnerFor(const QString &executable, double timeout = CLIRunner::defaultTimeout)
{
    return CLIRunner({ { CLIRunner::executableVariable, executable } }, findsNothing, timeout);
}

// QVERIFY returns from the function it stands in, so a helper that uses it has to return void.
void writeFile(const QString &path, const QByteArray &contents, QFile::Permissions permissions)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    // The file is closed before it is run: this writes out the contents, and a system may refuse
    // to execute a file that is still open for writing.
    file.close();
    QVERIFY(file.setPermissions(permissions));
}

// A script needs the read bit as well, because its interpreter has to open it. Functions with a
// parameter or column called "executable" hide this constant.
constexpr QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions notExecutable = QFile::ReadOwner | QFile::WriteOwner;

// Notes the thread on which the code after co_await continues. The pointer must stay valid until
// the task ends.
QCoro::Task<QByteArray> recordingThread(QCoro::Task<QByteArray> task, QThread **resumedOn)
{
    QByteArray output = co_await std::move(task);
    *resumedOn = QThread::currentThread();
    co_return output;
}

enum class CancelAt { BeforeLaunch, DuringRun, AfterEarlierRun };

} // namespace

class tst_CLIRunner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void resolveExecutable_data();
    void resolveExecutable();
    void shellAnswer_data();
    void shellAnswer();
    void copiesSharePathCache();
    void launchFailureClearsPathCache();
    void childEnvironment_data();
    void childEnvironment();

    void runOutcome_data();
    void runOutcome();
    void jsonInput_data();
    void jsonInput();
    void timeout_data();
    void timeout();
    void cancellation_data();
    void cancellation();
    void eventLoopRunsWhileChildIsAwaited();
    void runsDoNotWaitForEachOther();
    void timingLogNamesTheSubcommandOnly();

private:
    // Holds "tool" and "other" (executable), "plain" (not executable) and "folder".
    std::unique_ptr<QTemporaryDir> m_dir;
    // The current directory belongs to the whole process, so a test that changes it must have it
    // put back.
    QString m_savedCurrentPath;

    // Table rows write "@" for the temporary folder, because Qt Test builds the table before
    // init() creates the folder for a row. The text is taken by value since replace() changes it
    // in place.
    QString inDir(QString text) const { return text.replace(u'@', m_dir->path()); }
};

// Runs before each row, so a test may delete or replace files without affecting the next one.
void tst_CLIRunner::init()
{
    m_savedCurrentPath = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The output names the script, which tells the tests which file ran; printf adds no line break
    // to it.
    writeFile(m_dir->filePath(u"tool"_s), "#!/bin/sh\nprintf tool\n", executable);
    writeFile(m_dir->filePath(u"other"_s), "#!/bin/sh\nprintf other\n", executable);
    writeFile(m_dir->filePath(u"plain"_s), "#!/bin/sh\nprintf plain\n", notExecutable);
    QVERIFY(QDir(m_dir->path()).mkdir(u"folder"_s));
}

void tst_CLIRunner::cleanup()
{
    // Leave the temporary folder before it is removed, or the process would be left in a directory
    // that no longer exists.
    QDir::setCurrent(m_savedCurrentPath);
    m_dir.reset();
}

void tst_CLIRunner::resolveExecutable_data()
{
    QTest::addColumn<QString>("named");
    QTest::addColumn<std::optional<QString>>("lookupAnswer");
    QTest::addColumn<QString>("expected"); // empty: not found

    // The name and the lookup point to different files, so the result shows which source was used.
    QTest::addRow("named executable wins") << u"@/tool"_s << std::optional(u"@/other"_s) << u"@/tool"_s;
    QTest::addRow("named file missing") << u"@/missing"_s << std::optional(u"@/other"_s) << u"@/other"_s;
    QTest::addRow("named file not executable") << u"@/plain"_s << std::optional(u"@/other"_s) << u"@/other"_s;
    // Folders normally carry the execute bit too, so testing that bit alone would accept this one.
    QTest::addRow("named folder") << u"@/folder"_s << std::optional(u"@/other"_s) << u"@/other"_s;
    QTest::addRow("empty name") << QString() << std::optional(u"@/other"_s) << u"@/other"_s;
    QTest::addRow("answer trimmed") << QString() << std::optional(u" \n@/other\t\n"_s) << u"@/other"_s;
    QTest::addRow("relative answer") << QString() << std::optional(u"other"_s) << QString();
    QTest::addRow("answer not executable") << QString() << std::optional(u"@/plain"_s) << QString();
    QTest::addRow("answer missing") << QString() << std::optional(u"@/missing"_s) << QString();
    QTest::addRow("no answer") << QString() << std::optional<QString>() << QString();
}

void tst_CLIRunner::resolveExecutable()
{
    QFETCH(QString, named);
    QFETCH(std::optional<QString>, lookupAnswer);
    QFETCH(QString, expected);

    // A relative answer must be refused even where it would name a real file.
    QDir::setCurrent(m_dir->path());
    CLIRunner::Environment environment;
    // Rows without a name pass a null string, and the variable is then left out altogether.
    if (!named.isNull())
        environment.insert(CLIRunner::executableVariable, inDir(named));
    const std::optional<QString> answer = lookupAnswer ? std::optional(inDir(*lookupAnswer)) : std::nullopt;
    const CLIRunner runner(environment, [answer] { return answer; });

    // QFAIL returns rather than throws, so the catch below does not swallow it. If nothing is
    // thrown, the test fails.
    if (expected.isEmpty()) {
        try {
            runner.resolveExecutable();
            QFAIL("expected the tool not to be found");
        } catch (const CLIError &error) {
            QCOMPARE(error.apiCode, CLIError::notFoundCode);
        }
    } else {
        QCOMPARE(runner.resolveExecutable(), inDir(expected));
    }
}

void tst_CLIRunner::shellAnswer_data()
{
    QTest::addColumn<QString>("shell");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<std::optional<QString>>("expected");

    QTest::addRow("greeting before the path")
        << script("lookup.sh") << QStringList { u"@/other"_s } << std::optional(u"@/other"_s);
    QTest::addRow("relative path") << script("lookup.sh") << QStringList { u"other"_s }
                                   << std::optional(u"other"_s);
    QTest::addRow("shell fails") << script("lookup.sh") << QStringList { u"@/other"_s, u"1"_s }
                                 << std::optional<QString>();
    // Success without output gives no answer, not an empty string.
    QTest::addRow("no output") << u"/bin/true"_s << QStringList() << std::optional<QString>();
    // A shell that cannot be started gives no answer either; nothing is thrown.
    QTest::addRow("shell missing") << u"@/missing"_s << QStringList() << std::optional<QString>();
}

void tst_CLIRunner::shellAnswer()
{
    QFETCH(QString, shell);
    QFETCH(QStringList, arguments);
    QFETCH(std::optional<QString>, expected);

    for (QString &argument : arguments)
        argument = inDir(argument);
    const std::optional<QString> answer = CLIRunner::lastOutputLine(inDir(shell), arguments, 10);
    QCOMPARE(answer, expected ? std::optional(inDir(*expected)) : std::nullopt);

    // Only an absolute answer is taken as the tool.
    QDir::setCurrent(m_dir->path());
    // Feeds the answer into a runner as its lookup. In the "relative path" row a file called
    // "other" does exist in the current directory, and it must still be refused.
    const CLIRunner runner({}, [answer] { return answer; });
    // Checked on both paths below: a usable answer must not throw, and an unusable one must not
    // resolve.
    const bool usable = answer && answer->startsWith(u'/');
    try {
        QCOMPARE(runner.resolveExecutable(), answer.value_or(QString()));
        QVERIFY(usable);
    } catch (const CLIError &error) {
        QVERIFY(!usable);
        QCOMPARE(error, CLIError::notFound());
    }
}

// Counts lookups to show who shares a found path: a copy and a withTimeout() variant do, a runner
// built separately does not.
void tst_CLIRunner::copiesSharePathCache()
{
    int lookups = 0;
    const QString tool = m_dir->filePath(u"tool"_s);
    // The counter is captured by reference, so copies of this lambda inside the runners all add to
    // the same variable.
    const CLIRunner::ShellLookup lookup = [&lookups, tool] {
        ++lookups;
        return std::optional(tool);
    };
    const CLIRunner runner({}, lookup);
    const CLIRunner copy = runner;
    const CLIRunner longer = runner.withTimeout(660);
    const CLIRunner separate({}, lookup);

    QVERIFY(runner.sharesPathCache(copy));
    QVERIFY(runner.sharesPathCache(longer));
    QVERIFY(!runner.sharesPathCache(separate));
    QCOMPARE(longer.timeout(), 660.0);
    QCOMPARE(runner.timeout(), CLIRunner::defaultTimeout);

    QCOMPARE(runner.resolveExecutable(), tool);
    QCOMPARE(copy.resolveExecutable(), tool);
    QCOMPARE(longer.resolveExecutable(), tool);
    // Three runners asked, but the first answer served them all.
    QCOMPARE(lookups, 1);
    QCOMPARE(separate.resolveExecutable(), tool);
    QCOMPARE(lookups, 2);

    // A filled cache is trusted without looking at the file again.
    QVERIFY(QFile::remove(tool));
    QCOMPARE(copy.resolveExecutable(), tool);
}

// The order of the three runs matters: the first fills the cache, the second fails on the stale
// path and empties it, the third has to search again.
void tst_CLIRunner::launchFailureClearsPathCache()
{
    const QString tool = m_dir->filePath(u"tool"_s);
    const QString other = m_dir->filePath(u"other"_s);
    const CLIRunner runner(
        { { CLIRunner::executableVariable, tool } }, [other] { return std::optional(other); });

    QCOMPARE(describe(outcomeOf(runner.run(QStringList()))), describe("tool"_ba));
    QVERIFY(QFile::remove(tool));
    // The cached path is launched although its file is gone. This run reports the failure and does
    // not retry with the other tool.
    QCOMPARE(describe(outcomeOf(runner.run(QStringList()))), describe(CLIError::notFound()));
    // Even through a variant with another time-out the cache is now empty. The named file is
    // missing, so the lookup supplies "other".
    QCOMPARE(describe(outcomeOf(runner.withTimeout(5).run(QStringList()))), describe("other"_ba));
}

void tst_CLIRunner::childEnvironment_data()
{
    QTest::addColumn<std::optional<QString>>("path");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("expected");

    const QString appended = u":/opt/homebrew/bin:/usr/local/bin"_s;
    // The tool's directory moves to the front and is not repeated at the end, so /usr/local/bin is
    // all that is added.
    QTest::addRow("tool directory first")
        << std::optional(u"/usr/bin:/bin"_s) << u"/opt/homebrew/bin/dovrik"_s
        << u"/opt/homebrew/bin:/usr/bin:/bin:/usr/local/bin"_s;
    QTest::addRow("no PATH") << std::optional<QString>() << u"/home/u/bin/dovrik"_s
                             << u"/home/u/bin:/usr/bin:/bin:/usr/sbin:/sbin"_s + appended;
    // Empty pieces are dropped and the first of each repeat stays: /usr/bin and /usr/local/bin
    // keep their places, and just /opt/homebrew/bin is appended.
    QTest::addRow("empty pieces and repeats")
        << std::optional(u"::/usr/bin::/home/u/bin:/usr/bin:/usr/local/bin:"_s) << u"/home/u/bin/dovrik"_s
        << u"/home/u/bin:/usr/bin:/usr/local/bin:/opt/homebrew/bin"_s;
    // An empty PATH is not the same as none: the four system directories are not filled in here.
    QTest::addRow("empty PATH") << std::optional(QString()) << u"/home/u/bin/dovrik"_s
                                << u"/home/u/bin"_s + appended;
    QTest::addRow("tool at the root")
        << std::optional(u"/usr/bin"_s) << u"/dovrik"_s << u"/:/usr/bin"_s + appended;
}

void tst_CLIRunner::childEnvironment()
{
    QFETCH(std::optional<QString>, path);
    QFETCH(QString, executable);
    QFETCH(QString, expected);

    // Auto-update starts as "1" to show that the runner overrides a value set by the user.
    CLIRunner::Environment base { { u"HOME"_s, u"/home/u"_s }, { CLIRunner::autoUpdateVariable, u"1"_s } };
    if (path)
        base.insert(u"PATH"_s, *path);
    const CLIRunner::Environment environment = CLIRunner(base, findsNothing).childEnvironment(executable);

    QCOMPARE(environment.value(u"PATH"_s), expected);
    QCOMPARE(environment.value(CLIRunner::autoUpdateVariable), u"0"_s);
    QCOMPARE(environment.value(u"HOME"_s), u"/home/u"_s);
    // PATH, HOME and the auto-update variable: nothing else may be added.
    QCOMPARE(environment.size(), 3);
}

void tst_CLIRunner::runOutcome_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Outcome>("expected");

    const QString failed = u"dovrik CLI가 실패했어요(종료 코드 "_s;
    QTest::addRow("exit 0 without output") << u"/bin/true"_s << QStringList() << Outcome(QByteArray());
    // On exit 0 the bytes come back as printed, including the line break from echo; parsing them
    // is left to the caller.
    QTest::addRow("exit 0 output unchecked")
        << u"/bin/echo"_s << QStringList { u"{not json"_s } << Outcome("{not json\n"_ba);
    // env prints all it receives, so these three lines show that nothing from the test process's
    // own environment leaks in.
    QTest::addRow("child environment")
        << u"/usr/bin/env"_s << QStringList()
        << Outcome("DOVRIK_AUTO_UPDATE=0\nDOVRIK_CLI=/usr/bin/env\n"
                   "PATH=/usr/bin:/bin:/usr/sbin:/sbin:/opt/homebrew/bin:/usr/local/bin\n"_ba);
    QTest::addRow("failure explained by JSON")
        << script("fail.sh") << QStringList()
        << Outcome(CLIError { u"FOCUS_NO_ACTIVE_BREAK"_s, u"진행 중인 휴식이 없어요."_s, 409 });
    QTest::addRow("failure without JSON")
        << u"/bin/sh"_s << QStringList { u"-c"_s, u"echo 'bad flag' >&2; exit 2"_s }
        << Outcome(CLIError { std::nullopt, failed + u"2): bad flag"_s, std::nullopt });
    // The shell kills itself, and the signal number, 9, takes the place of the exit code in the
    // message.
    QTest::addRow("killed by a signal") << u"/bin/sh"_s << QStringList { u"-c"_s, u"kill -KILL $$"_s }
                                        << Outcome(CLIError { std::nullopt, failed + u"9)"_s, std::nullopt });
    QTest::addRow("tool not found") << u"/nonexistent/dovrik"_s << QStringList()
                                    << Outcome(CLIError::notFound());
}

void tst_CLIRunner::runOutcome()
{
    QFETCH(QString, executable);
    QFETCH(QStringList, arguments);
    QFETCH(Outcome, expected);

    QCOMPARE(describe(outcomeOf(runnerFor(executable).run(arguments))), describe(expected));
}

void tst_CLIRunner::jsonInput_data()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QJsonObject>("input");
    QTest::addColumn<QStringList>("extraArguments");
    QTest::addColumn<QByteArray>("expectedArgv"); // NUL after each argument

    // An empty object is still sent, as {}. The _ba literal keeps embedded NULs because it knows
    // its length. In a new row, a digit from 0 to 7 right after \0 would be read as part of the
    // escape, so split the literal there.
    QTest::addRow("empty input") << QStringList { u"focus"_s, u"status"_s } << QJsonObject() << QStringList()
                                 << "focus\0status\0--json-data\0{}\0"_ba;
    // Keys are sorted at both levels, so the expected bytes do not depend on the order in which
    // the fields were inserted.
    QTest::addRow("sorted keys, slashes and Hangul as they are")
        << QStringList { u"scrums"_s, u"items"_s, u"save"_s }
        << QJsonObject { { u"title"_s, u"a/b 집중"_s }, { u"minutes"_s, 30 }, { u"ratio"_s, 1.5 },
               { u"nested"_s, QJsonObject { { u"z"_s, 1 }, { u"a"_s, QJsonArray { true, QJsonValue() } } } } }
        << QStringList()
        << "scrums\0items\0save\0--json-data\0"
           "{\"minutes\":30,\"nested\":{\"a\":[true,null],\"z\":1},\"ratio\":1.5,\"title\":\"a/b 집중\"}\0"_ba;
    // Extra arguments come after the JSON and do not go into it.
    QTest::addRow("extra arguments last")
        << QStringList { u"focus"_s, u"start"_s } << QJsonObject { { u"minutes"_s, 30 } }
        << QStringList { u"--operation-key"_s, u"k-1"_s }
        << "focus\0start\0--json-data\0{\"minutes\":30}\0--operation-key\0k-1\0"_ba;
}

void tst_CLIRunner::jsonInput()
{
    QFETCH(QStringList, path);
    QFETCH(QJsonObject, input);
    QFETCH(QStringList, extraArguments);
    QFETCH(QByteArray, expectedArgv);

    const Outcome outcome = outcomeOf(runnerFor(script("argv.sh")).run(path, input, extraArguments));
    QCOMPARE(describe(outcome), describe(expectedArgv));
}

void tst_CLIRunner::timeout_data()
{
    QTest::addColumn<QString>("executable");
    // Set a little below the nominal time, to allow for timer tolerance.
    QTest::addColumn<int>("minimumMs");
    QTest::addColumn<int>("maximumMs");

    // Time-out 0.2 s; a child that ignores SIGTERM is killed 1 s later.
    QTest::addRow("ends on SIGTERM") << u"/bin/sleep"_s << 150 << 900;
    // 0.2 s plus 1 s makes 1.2 s. The other row's maximum of 900 ms lies below that, so it passes
    // only if SIGTERM alone ended the child.
    QTest::addRow("ignores SIGTERM") << script("stubborn_sleep.sh") << 1100 << 2500;
}

void tst_CLIRunner::timeout()
{
    QFETCH(QString, executable);
    QFETCH(int, minimumMs);
    QFETCH(int, maximumMs);

    QElapsedTimer timer;
    timer.start();
    // The child is asked to sleep for 5 s, well past either maximum, so a run that waited for it
    // would fail the test.
    const Outcome outcome = outcomeOf(runnerFor(executable, 0.2).run({ u"5"_s }));
    const qint64 elapsed = timer.elapsed();

    QCOMPARE(describe(outcome), describe(CLIError::timedOut()));
    QCOMPARE_GE(elapsed, minimumMs);
    QCOMPARE_LE(elapsed, maximumMs);
}

void tst_CLIRunner::cancellation_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CancelAt>("cancelAt");

    QTest::addRow("before launch") << u"/bin/sleep"_s << QStringList { u"5"_s } << CancelAt::BeforeLaunch;
    QTest::addRow("during the run") << u"/bin/sleep"_s << QStringList { u"5"_s } << CancelAt::DuringRun;
    // The same error is expected here as for the other rows: once cancelled, a run does not count
    // as a success.
    QTest::addRow("child ignores it and exits 0")
        << script("stubborn_finish.sh") << QStringList { u"0.4"_s } << CancelAt::DuringRun;
    // /bin/true succeeds almost at once, so "cancelled" can come only from the token's state
    // before the second run.
    QTest::addRow("after an earlier successful run")
        << u"/bin/true"_s << QStringList() << CancelAt::AfterEarlierRun;
}

void tst_CLIRunner::cancellation()
{
    QFETCH(QString, executable);
    QFETCH(QStringList, arguments);
    QFETCH(CancelAt, cancelAt);

    const CLIRunner runner = runnerFor(executable);
    const auto token = std::make_shared<CLICancellation>();
    if (cancelAt == CancelAt::BeforeLaunch)
        token->cancel();
    // This timer fires inside the event loop that outcomeOf runs further down. The lambda holds
    // its own share of the token.
    if (cancelAt == CancelAt::DuringRun)
        QTimer::singleShot(100, [token] { token->cancel(); });
    // A finished run must leave the token uncancelled. Cancelling it afterwards, with no child
    // running, must still stop the next run that uses it.
    if (cancelAt == CancelAt::AfterEarlierRun) {
        QCOMPARE(describe(outcomeOf(runner.run(arguments, token))), describe(QByteArray()));
        QVERIFY(!token->isCancelled());
        token->cancel();
    }

    QElapsedTimer timer;
    timer.start();
    const Outcome outcome = outcomeOf(runner.run(arguments, token));

    QCOMPARE(describe(outcome), describe(CLIError::cancelled()));
    QVERIFY(token->isCancelled());
    // Far less than the 5 s sleep, so the child was not simply waited for.
    QCOMPARE_LT(timer.elapsed(), 2000);
}

void tst_CLIRunner::eventLoopRunsWhileChildIsAwaited()
{
    int ticks = 0;
    QTimer ticker;
    // These ticks can be counted only while the event loop is free; a run that blocked this thread
    // would leave the count near zero.
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(10);

    QThread *resumedOn = nullptr;
    // The runner is a temporary: the task must not depend on it staying alive.
    const QStringList arguments { u"-c"_s, u"sleep 0.3; printf slept"_s };
    const Outcome outcome = outcomeOf(recordingThread(runnerFor(u"/bin/sh"_s).run(arguments), &resumedOn));

    QCOMPARE(describe(outcome), describe("slept"_ba));
    // The code after co_await continues on the caller's thread, so callers can use their own
    // objects there without locking.
    QCOMPARE(resumedOn, QThread::currentThread());
    // 0.3 s allows about 30 ticks of 10 ms; asking for 10 leaves room for a slow machine.
    QCOMPARE_GE(ticks, 10);
}

void tst_CLIRunner::runsDoNotWaitForEachOther()
{
    // More runs than this machine may have cores: a long run (a sign-in waits for minutes)
    // must not hold up the others.
    const CLIRunner runner = runnerFor(u"/bin/sleep"_s);
    QElapsedTimer timer;
    timer.start();
    // A QCoro task starts when its function is called, so all eight children are started in this
    // loop, before the first one is awaited.
    std::vector<QCoro::Task<QByteArray>> runs;
    for (int i = 0; i < 8; ++i)
        runs.push_back(runner.run({ u"0.5"_s }));
    for (QCoro::Task<QByteArray> &run : runs)
        QCOMPARE(describe(outcomeOf(std::move(run))), describe(QByteArray()));
    // One after another the runs would take 8 × 0.5 = 4 s, and three at a time would need three
    // rounds, 1.5 s.
    QCOMPARE_LT(timer.elapsed(), 1500);
}


namespace {

// Guards s_logged, because Qt calls a message handler on whichever thread logs.
QMutex s_loggedMutex;
QStringList s_logged;

// Keeps the lines of the timing category and drops all other messages while it is installed.
void keepTimingLines(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (QLatin1StringView(context.category) == QLatin1StringView(timingLog().categoryName())) {
        const QMutexLocker lock(&s_loggedMutex);
        s_logged.append(message);
    }
}

} // namespace

void tst_CLIRunner::timingLogNamesTheSubcommandOnly()
{
    // What the user typed travels in the arguments; the timing log, meant to be pasted into a
    // report, must not carry it.
    QLoggingCategory::setFilterRules(u"tavolet.timing.debug=true"_s);
    // The handler that was in place is put back after the run. No check stands in between, since a
    // failed one would return early and leave this handler installed.
    const QtMessageHandler previous = qInstallMessageHandler(keepTimingLines);
    const Outcome outcome = outcomeOf(runnerFor(script("argv.sh"))
            .run({ u"scrums"_s, u"items"_s, u"save"_s }, { { u"text"_s, u"병원 예약 메모"_s } },
                { u"--operation-key"_s, u"k-7"_s }));
    qInstallMessageHandler(previous);
    // An empty rule set takes the debug rule away again, so later tests log as before.
    QLoggingCategory::setFilterRules(QString());

    QVERIFY(std::holds_alternative<QByteArray>(outcome));
    const QMutexLocker lock(&s_loggedMutex);
    // One run writes exactly one line, so the checks on the first line cover all that was logged.
    QCOMPARE(s_logged.size(), 1);
    QVERIFY2(s_logged.first().startsWith(u"tool scrums items save: "_s), qPrintable(s_logged.first()));
    // Covers both ways in: a value inside the JSON and an extra argument. On failure the whole
    // line is shown.
    QVERIFY2(!s_logged.first().contains(u"병원"_s) && !s_logged.first().contains(u"k-7"_s),
        qPrintable(s_logged.first()));
}

// Creates a QCoreApplication without any GUI, which the timers and event loops used above need.
QTEST_GUILESS_MAIN(tst_CLIRunner)
#include "tst_CLIRunner.moc"
