// The application binary itself: its command line and its shutdown.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

class TestAppEntry : public QObject
{
    Q_OBJECT

    static QString application() { return QStringLiteral(TAVOLET_BINARY_DIR "/src/app/Tavolet"); }

private Q_SLOTS:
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
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DOVRIK_CLI"_qs, QStringLiteral(TAVOLET_TEST_SUPPORT_DIR "/fake-dovrik"));
        environment.insert(u"FAKE_DOVRIK_DIR"_qs, fake);
        environment.insert(u"XDG_CONFIG_HOME"_qs, dir.filePath(u"config"_qs));
        environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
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
};

QTEST_GUILESS_MAIN(TestAppEntry)
#include "tst_AppEntry.moc"
