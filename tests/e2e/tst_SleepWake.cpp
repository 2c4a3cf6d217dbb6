// Sleep and wake end to end: a private bus stands in for the system bus, a small fake logind on it
// sends PrepareForSleep(true) and then (false), and the service's clock and ours jump across the
// "sleep" together, as they do when a laptop is suspended.
#include "focus/FocusJSON.h"
#include "menu/MenuController.h"
#include "panels/OverlayController.h"
#include "platform/Defaults.h"
#include "platform/OverlayPanel.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tavolet;
using namespace std::chrono_literals;

namespace {

const QString serviceBinary = QStringLiteral(TAVOLET_BINARY_DIR "/tools/dovrik-local/dovrik-local");
const QString supportDir = QStringLiteral(TAVOLET_TEST_SUPPORT_DIR);

// The private bus, started before the application so that the system bus connection finds it.
struct PrivateBus
{
    QProcess daemon;
    QByteArray address;

    bool start()
    {
        daemon.start(QStandardPaths::findExecutable(u"dbus-daemon"_qs),
            { u"--nofork"_qs, u"--print-address=1"_qs,
                u"--config-file="_qs + supportDir + u"/system-bus.conf"_qs });
        if (!daemon.waitForStarted(5000))
            return false;
        while (!daemon.canReadLine() && daemon.waitForReadyRead(5000)) { }
        address = daemon.readLine().trimmed();
        return !address.isEmpty();
    }
    ~PrivateBus()
    {
        daemon.terminate();
        daemon.waitForFinished(2000);
    }
};

PrivateBus *bus = nullptr;

} // namespace

class TestSleepWake : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_login1;
    std::unique_ptr<MenuController> m_controller;
    std::chrono::seconds m_slept { 0 };

    QJsonObject service(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DOVRIK_LOCAL_DB"_qs, m_dir.filePath(u"dovrik.db"_qs));
        process.setProcessEnvironment(environment);
        process.start(serviceBinary, arguments);
        if (!process.waitForFinished(20000) || process.exitCode() != 0) {
            qWarning() << arguments << process.readAllStandardError();
            return {};
        }
        const QJsonObject answer = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        return answer.contains(u"data"_qs) ? answer.value(u"data"_qs).toObject() : answer;
    }

    bool tellLogin1(const QByteArray &word)
    {
        m_login1.write(word + '\n');
        while (m_login1.waitForReadyRead(5000)) {
            if (m_login1.readAll().contains("sent " + word))
                return true;
        }
        return false;
    }

    // Suspends for `duration`: PrepareForSleep(true), both clocks jump, PrepareForSleep(false).
    bool sleepFor(std::chrono::seconds duration)
    {
        if (!tellLogin1("sleep"))
            return false;
        m_slept += duration; // our clock first: a tick in between sees a gap, never a silent jump
        service({ u"admin"_qs, u"clock"_qs, u"advance"_qs, u"--json-data"_qs,
            QStringLiteral("{\"seconds\":%1}").arg(duration.count()) });
        return tellLogin1("wake");
    }

    Instant serverNow() const { return m_controller->status()->serverNow; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_login1.start(
            u"/usr/bin/python3"_qs, { supportDir + u"/fake-login1"_qs, QString::fromUtf8(bus->address) });
        QVERIFY(m_login1.waitForReadyRead(10000));
        QVERIFY(m_login1.readAll().contains("ready"));

        QVERIFY(!service({ u"admin"_qs, u"seed"_qs }).isEmpty());
        // 60 planned minutes: notices at half time (1800 s), ten minutes before the end (3000 s)
        // and at the end; 10 minutes are worked before the application starts.
        QVERIFY(service({ u"focus"_qs, u"start"_qs, u"--json-data"_qs,
                            uR"({"plannedMinutes":60,"items":[{"text":"회고 준비"}]})"_qs })
                    .contains(u"session"_qs));
        service({ u"admin"_qs, u"clock"_qs, u"advance"_qs, u"--json-data"_qs, u"{\"minutes\":10}"_qs });

        CLIRunner::Environment environment;
        const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
        for (const QString &key : system.keys())
            environment.insert(key, system.value(key));
        environment.insert(u"DOVRIK_CLI"_qs, serviceBinary);
        environment.insert(u"DOVRIK_LOCAL_DB"_qs, m_dir.filePath(u"dovrik.db"_qs));
        auto defaults = std::make_shared<Defaults>(m_dir.filePath(u"defaults.conf"_qs));
        m_controller = std::make_unique<MenuController>(CLIRunner(environment, {}, 30.0), defaults);
        m_controller->setHomePath(m_dir.filePath(u"home"_qs));
        m_controller->setClock([this] { return std::chrono::system_clock::now() + m_slept; });
        m_controller->start();
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->status().has_value(), 10000);
    }

    void cleanupTestCase()
    {
        m_controller.reset();
        m_login1.closeWriteChannel();
        m_login1.waitForFinished(3000);
    }

    // 31 minutes asleep: worked time passes the half-time notice by 660 s, more than the stale
    // limit, so it is not shown; the wake reads the status at once (the periodic read is 20 s away).
    void staleNoticeIsNotShownAfterWake()
    {
        QTest::qWait(1500); // a few ordinary ticks first
        const Instant before = serverNow();
        QVERIFY(sleepFor(31min));
        QTRY_VERIFY_WITH_TIMEOUT(serverNow() - before >= 31min, 8000);
        QTest::qWait(2500); // ticks after the wake
        QCOMPARE(m_controller->overlay()->generation(), 0);
    }

    // Ten more minutes asleep: the notice of 3000 s fell due 60 s ago, recent enough to show.
    void recentNoticeIsShownAfterWake()
    {
        const Instant before = serverNow();
        QVERIFY(sleepFor(10min));
        QTRY_VERIFY_WITH_TIMEOUT(serverNow() - before >= 10min, 8000);
        QTRY_COMPARE_WITH_TIMEOUT(m_controller->overlay()->generation(), 1, 5000);
        const QList<OverlayPanel *> panels = m_controller->overlay()->panels();
        QVERIFY(!panels.isEmpty());
        QString wrapUp;
        for (const Notice &notice : m_controller->status()->session->notices) {
            if (notice.atWorkedSeconds == 3000)
                wrapUp = notice.message;
        }
        QVERIFY(!wrapUp.isEmpty());
        QCOMPARE(panels.first()->message(), wrapUp);
    }
};

int main(int argc, char *argv[])
{
    PrivateBus privateBus;
    if (!privateBus.start()) {
        qCritical("the private bus did not start (dbus-daemon, from scripts/bootstrap)");
        return 1;
    }
    bus = &privateBus;
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", privateBus.address);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TestSleepWake test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SleepWake.moc"
