// The application binary itself: its command line and its shutdown.
#include "menu/LaunchOptions.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <pwd.h>
#include <unistd.h>

using namespace tavolet;

class TestAppEntry : public QObject
{
    Q_OBJECT

    static QString application() { return QStringLiteral(TAVOLET_BINARY_DIR "/src/app/Tavolet"); }

    /// The application against the scripted tool in `dir`, with its own runtime folder (so that
    /// it meets no other test's instance) and settings.
    static QProcessEnvironment environment(const QTemporaryDir &dir)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DOVRIK_CLI"_qs, QStringLiteral(TAVOLET_FAKE_DOVRIK));
        environment.insert(u"FAKE_DOVRIK_DIR"_qs, dir.filePath(u"fake"_qs));
        environment.insert(u"XDG_CONFIG_HOME"_qs, dir.filePath(u"config"_qs));
        environment.insert(u"XDG_RUNTIME_DIR"_qs, dir.path());
        environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
        return environment;
    }

    /// The lines the scripted tool logged in `dir` ("calls.log": the arguments of every run).
    static QList<QByteArray> logged(const QTemporaryDir &dir, const QString &name = u"calls.log"_qs)
    {
        QFile file(dir.filePath(u"fake/"_qs + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QList<QByteArray>();
    }

    static bool ranTheTool(const QTemporaryDir &dir, const QByteArray &command)
    {
        for (const QByteArray &line : logged(dir)) {
            if (line.startsWith(command))
                return true;
        }
        return false;
    }

    /// Qt's fallback runtime folder in the temporary folder `tmp`: runtime-<user name>.
    static QString fallbackRuntimeFolder(const QString &tmp)
    {
        const passwd *user = ::getpwuid(::geteuid());
        return tmp + u"/runtime-"_qs + QString::fromLocal8Bit(user ? user->pw_name : "");
    }

    static void finish(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(2000);
    }

    QByteArray m_savedRuntime;
    QByteArray m_savedTemporary;

private Q_SLOTS:
    void init()
    {
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        m_savedTemporary = qgetenv("TMPDIR");
    }

    void cleanup()
    {
        const auto restore = [](const char *name, const QByteArray &value) {
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        restore("XDG_RUNTIME_DIR", m_savedRuntime);
        restore("TMPDIR", m_savedTemporary);
    }

    void options_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("standardError");
        QTest::addRow("overlay demo without a value")
            << QStringList { u"--overlay-demo"_qs } << 64
            << QByteArray("\xec\x82\xac\xec\x9a\xa9\xeb\xb2\x95: Tavolet --overlay-demo "
                          "\"<\xeb\xac\xb8\xea\xb5\xac>\"\n");
        QTest::addRow("overlay demo")
            << QStringList { u"--overlay-demo"_qs, u"안녕하세요"_qs } << 0 << QByteArray();
    }

    void options()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, standardError);
        QProcess app;
        app.start(application(), arguments);
        QVERIFY(app.waitForFinished(10000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), exitCode);
        if (!standardError.isEmpty())
            QCOMPARE(app.readAllStandardError(), standardError);
    }

    void printsWithoutADisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("standardOutput");
        QTest::addColumn<QByteArray>("standardError");
        QTest::addRow("help") << u"--help"_qs << 0 << LaunchOptions::helpText.toUtf8() << QByteArray();
        QTest::addRow("version") << u"--version"_qs << 0 << QByteArray("Tavolet " TAVOLET_TEST_VERSION "\n")
                                 << QByteArray();
        QTest::addRow("unknown option")
            << u"--verbose"_qs << 64 << QByteArray()
            << (LaunchOptions::unknownOptionText.arg(u"--verbose"_qs) + LaunchOptions::helpText).toUtf8();
    }

    void printsWithoutADisplay()
    {
        QFETCH(QString, option);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, standardOutput);
        QFETCH(QByteArray, standardError);
        QProcess app;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_qs);
        environment.remove(u"WAYLAND_DISPLAY"_qs);
        environment.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs); // would abort if a window system were needed
        app.setProcessEnvironment(environment);
        app.start(application(), { option });
        QVERIFY(app.waitForFinished(10000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), exitCode);
        QCOMPARE(app.readAllStandardOutput(), standardOutput);
        QCOMPARE(app.readAllStandardError(), standardError);
    }

    // A later launch hands its options to the running instance and ends with status 0.
    void laterLaunchHandsOver()
    {
        QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        SingleInstance running;
        QSignalSpy handed(&running, &SingleInstance::argumentsReceived);
        QVERIFY(running.claim({}));
        QVERIFY(QFile::exists(runtime.filePath(u"com.tavolet.Tavolet.socket"_qs)));

        for (const QStringList &arguments : { QStringList { u"--show-picker"_qs }, QStringList {} }) {
            QProcess later;
            later.setProcessEnvironment(environment(runtime));
            later.start(application(), arguments);
            QVERIFY(later.waitForStarted());
            // The event loop must run meanwhile: this process is the one that answers.
            QTRY_COMPARE_WITH_TIMEOUT(later.state(), QProcess::NotRunning, 10000);
            QCOMPARE(later.exitStatus(), QProcess::NormalExit);
            QCOMPARE(later.exitCode(), 0);
        }
        QCOMPARE(handed.size(), 2);
        QCOMPARE(handed.at(0).at(0).toStringList(), QStringList { u"--show-picker"_qs });
        QCOMPARE(handed.at(1).at(0).toStringList(), QStringList());
    }

    // The socket lives only where no other user can reach: never in the shared temporary folder.
    void socketOnlyInAPrivateFolder_data()
    {
        QTest::addColumn<QString>("runtime"); // XDG_RUNTIME_DIR, "" for unset
        QTest::addColumn<QString>("fallback"); // what stands at Qt's runtime-<user> in TMPDIR
        QTest::addColumn<QString>("socketFolder"); // "" for none: no single-instance check
        QTest::addRow("private runtime folder") << u"run"_qs << u""_qs << u"run"_qs;
        QTest::addRow("none, the fallback made afresh") << u""_qs << u""_qs << u"fallback"_qs;
        QTest::addRow("none, the fallback taken by a file") << u""_qs << u"file"_qs << u""_qs;
        QTest::addRow("none, the fallback a link") << u""_qs << u"link"_qs << u""_qs;
        QTest::addRow("none, the fallback open to others") << u""_qs << u"open"_qs << u""_qs;
        QTest::addRow("runtime folder open to others") << u"open"_qs << u"file"_qs << u""_qs;
    }

    void socketOnlyInAPrivateFolder()
    {
        QFETCH(QString, runtime);
        QFETCH(QString, fallback);
        QFETCH(QString, socketFolder);
        QTemporaryDir dir;
        const QString tmp = dir.filePath(u"tmp"_qs);
        QVERIFY(QDir().mkpath(tmp));
        QVERIFY(
            QDir().mkdir(dir.filePath(u"run"_qs), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QDir().mkdir(dir.filePath(u"open"_qs)));
        QVERIFY(QFile::setPermissions(dir.filePath(u"open"_qs),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther
                | QFile::ReadGroup | QFile::ExeGroup));
        const QString fallbackFolder = fallbackRuntimeFolder(tmp);
        if (fallback == u"file") {
            QFile file(fallbackFolder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (fallback == u"link") {
            QVERIFY(QFile::link(dir.filePath(u"run"_qs), fallbackFolder));
        } else if (fallback == u"open") {
            QVERIFY(QFile::rename(dir.filePath(u"open"_qs), fallbackFolder));
        }
        if (runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath(runtime)));
        qputenv("TMPDIR", QFile::encodeName(tmp));

        const QString expected = socketFolder.isEmpty()
            ? QString()
            : (socketFolder == u"fallback" ? fallbackFolder : dir.filePath(socketFolder))
                + u"/com.tavolet.Tavolet.socket"_qs;
        QCOMPARE(SingleInstance::socketPath(), expected);
        SingleInstance instance;
        QVERIFY(instance.claim({}));
        QVERIFY(!QFile::exists(tmp + u"/com.tavolet.Tavolet.socket"_qs));
    }

    // Another user plants a socket that answers like a running Tavolet where the shared folder
    // would hold ours: the application still starts, and hands the planted socket nothing.
    void aPlantedSocketCannotStopTheApplication()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(u"fake"_qs)));
        const QString tmp = dir.filePath(u"tmp"_qs);
        QVERIFY(QDir().mkpath(tmp));
        QFile taken(fallbackRuntimeFolder(tmp)); // Qt's own fallback folder is unusable
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();

        QLocalServer planted;
        planted.setSocketOptions(QLocalServer::WorldAccessOption);
        QVERIFY(planted.listen(tmp + u"/com.tavolet.Tavolet.socket"_qs));
        QList<QByteArray> received;
        connect(&planted, &QLocalServer::newConnection, &planted, [&] {
            QLocalSocket *peer = planted.nextPendingConnection();
            connect(peer, &QLocalSocket::readyRead, peer, [&received, peer] {
                received << peer->readAll();
                peer->write("ok\n");
                peer->flush();
            });
        });

        QProcess app;
        QProcessEnvironment environment = TestAppEntry::environment(dir);
        environment.remove(u"XDG_RUNTIME_DIR"_qs);
        environment.insert(u"TMPDIR"_qs, tmp);
        app.setProcessEnvironment(environment);
        app.start(application(), { u"--show-popover"_qs });
        QVERIFY(app.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(ranTheTool(dir, "focus status"), 10000); // it runs
        QCOMPARE(app.state(), QProcess::Running);
        QCOMPARE(received, QList<QByteArray>());
        finish(app);
    }

    // The application itself: a second launch ends at once; after a crash the next one runs.
    void oneInstancePerSession()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(u"fake"_qs));
        QProcess first;
        first.setProcessEnvironment(environment(dir));
        first.start(application(), QStringList {});
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(u"com.tavolet.Tavolet.socket"_qs)), 10000);

        QProcess second;
        second.setProcessEnvironment(environment(dir));
        second.start(application(), { u"--show-popover"_qs });
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        ::kill(pid_t(first.processId()), SIGKILL); // leaves its socket behind
        QVERIFY(first.waitForFinished(5000));
        QProcess third;
        third.setProcessEnvironment(environment(dir));
        third.start(application(), QStringList {});
        QVERIFY(third.waitForStarted());
        QVERIFY(!third.waitForFinished(1500)); // it runs: the stale socket did not stop it
        finish(third);
        QCOMPARE(third.exitCode(), 0);
    }

    // Launched again from the desktop (no options), the running instance shows itself: the today
    // window, as "새 집중 시작…" opens it.
    void aPlainLaunchShowsTheRunningInstance()
    {
        QTemporaryDir dir;
        // A session runs, so the window never opens by itself for an idle user.
        QVERIFY(QDir().mkpath(dir.filePath(u"fake/focus_status"_qs)));
        QFile status(dir.filePath(u"fake/focus_status/stdout"_qs));
        QVERIFY(status.open(QIODevice::WriteOnly));
        status.write(R"({"enabled":true,"serverNow":"2026-12-16T01:00:00Z","session":{"id":"s1",)"
                     R"("startedAt":"2026-12-16T00:00:00Z","plannedMinutes":600,"workedSeconds":0,)"
                     R"("elapsedSeconds":0,"items":[{"kind":"task","text":"보고서 쓰기"}]}})");
        status.close();
        QProcess first;
        first.setProcessEnvironment(environment(dir));
        first.start(application(), QStringList {});
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(ranTheTool(dir, "focus status"), 10000);
        QVERIFY(!ranTheTool(dir, "scrums items mine"));

        QProcess second;
        second.setProcessEnvironment(environment(dir));
        second.start(application(), QStringList {});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // The window, once open, reads today's scrums.
        QTRY_VERIFY_WITH_TIMEOUT(ranTheTool(dir, "scrums items mine"), 10000);
        QCOMPARE(first.state(), QProcess::Running);
        finish(first);
    }

    // A launcher may hand us SIGCHLD ignored and signals blocked: with either left in place the
    // status read fails ("종료 코드 -1") or SIGTERM never arrives.
    void quittingEndsAWaitingSignIn_data()
    {
        QTest::addColumn<bool>("hostileLaunch");
        QTest::addRow("ordinary launch") << false;
        QTest::addRow("SIGCHLD ignored, signals blocked") << true;
    }

    void quittingEndsAWaitingSignIn()
    {
        QFETCH(bool, hostileLaunch);
        QTemporaryDir dir;
        const QString fake = dir.filePath(u"fake"_qs);
        QDir().mkpath(fake + u"/focus_status"_qs);
        QDir().mkpath(fake + u"/login_--kelvora_--again"_qs);
        auto write = [](const QString &path, const QByteArray &bytes) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        write(fake + u"/focus_status/stderr"_qs, R"({"apiCode":"AUTH_REQUIRED","error":"x","status":401})");
        write(fake + u"/focus_status/exit"_qs, "1");
        write(fake + u"/login_--kelvora_--again/sleep"_qs, "60");

        QProcess app;
        QProcessEnvironment environment = TestAppEntry::environment(dir);
        // No system bus at all (no sleep and wake notices): start-up is the same.
        environment.insert(u"DBUS_SYSTEM_BUS_ADDRESS"_qs, u"unix:path="_qs + dir.filePath(u"no-bus"_qs));
        app.setProcessEnvironment(environment);
        if (hostileLaunch) {
            app.setChildProcessModifier([] {
                ::signal(SIGCHLD, SIG_IGN);
                sigset_t all;
                sigfillset(&all);
                ::sigprocmask(SIG_BLOCK, &all, nullptr);
            });
        }
        app.start(application(), QStringList {});
        QVERIFY(app.waitForStarted());

        // The expired login starts an automatic sign-in that waits for the browser.
        auto started = [&] {
            QFile pids(fake + u"/pids.log"_qs);
            return pids.open(QIODevice::ReadOnly) ? pids.readAll().split('\n') : QList<QByteArray>();
        };
        QTRY_VERIFY_WITH_TIMEOUT(started().size() >= 3, 10000); // the status read, then the sign-in
        const pid_t signIn = started().at(1).toInt();
        QVERIFY(signIn > 0 && ::kill(signIn, 0) == 0);

        ::kill(pid_t(app.processId()), SIGTERM);
        QVERIFY(app.waitForFinished(10000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(::kill(signIn, 0) != 0, 5000);
    }

    // Quitting must not wait for the tool (a run may take up to its time-out) nor stop it: a
    // command already handed to the tool may be a write, which must land whole.
    void quittingLeavesARunningCommandToFinish()
    {
        QTemporaryDir dir;
        const QString fake = dir.filePath(u"fake"_qs);
        QDir().mkpath(fake + u"/focus_status"_qs);
        QFile gate(fake + u"/focus_status/gate"_qs);
        QVERIFY(gate.open(QIODevice::WriteOnly));
        gate.close();
        auto lines = [&](const QString &name) {
            QFile file(fake + u'/' + name);
            return file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QList<QByteArray>();
        };

        QProcess app;
        app.setProcessEnvironment(TestAppEntry::environment(dir));
        app.start(application(), QStringList {});
        QVERIFY(app.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(lines(u"pids.log"_qs).size() >= 2, 10000); // the first status read
        const pid_t command = lines(u"pids.log"_qs).first().toInt();
        QVERIFY(command > 0);

        ::kill(pid_t(app.processId()), SIGTERM);
        QVERIFY(app.waitForFinished(5000)); // while the command still waits at its gate
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        QCOMPARE(::kill(command, 0), 0);
        QVERIFY(lines(u"answered.log"_qs).isEmpty());

        QFile open(fake + u"/focus_status.open"_qs);
        QVERIFY(open.open(QIODevice::WriteOnly));
        open.close();
        QTRY_VERIFY_WITH_TIMEOUT(lines(u"answered.log"_qs).contains(QByteArray::number(command)), 5000);
    }
};

QTEST_GUILESS_MAIN(TestAppEntry)
#include "tst_AppEntry.moc"
