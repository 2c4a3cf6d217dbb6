// The application against a tool that misbehaves in every way a real one can: missing at start,
// hanging, printing garbage, failing on its store. It stays up, shows one short error line and
// recovers by itself at the next read.
#include "XvfbSession.h"
#include "menu/MenuController.h"
#include "platform/Defaults.h"
#include "platform/StatusItem.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tavolet;

namespace {

const QString serviceBinary = QStringLiteral(TAVOLET_BINARY_DIR "/tools/dovrik-local/dovrik-local");

} // namespace

// One controller lives through all the tests, which Qt Test runs in the order they are declared.
// The order matters: the tool does not exist until toolThatAppearsAfterStartUp() copies it into
// place, and the later tests only switch its mode. Tests that provoke an error end with
// recovers(), so the next one begins without an error line.
class TestRobustness : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<MenuController> m_controller;

    QString tool() const { return m_dir.filePath(u"bin/dovrik"_qs); }

    // The tool learns the name of this file from its environment, so its behaviour can change
    // while the controller keeps running. Opening for writing empties the file, and it is closed
    // on return, so a later run finds just the new word.
    void setMode(const QByteArray &mode)
    {
        QFile file(m_dir.filePath(u"mode"_qs));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(mode);
    }

    // Runs the service directly, past the switchable tool, on the same store. False when it cannot
    // start, needs more than 20 seconds or exits with a code other than 0.
    bool service(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DOVRIK_LOCAL_DB"_qs, m_dir.filePath(u"dovrik.db"_qs));
        process.setProcessEnvironment(environment);
        process.start(serviceBinary, arguments);
        return process.waitForFinished(20000) && process.exitCode() == 0;
    }

    // One read with the tool in `mode`; waits for it to finish.
    void readWith(const QByteArray &mode)
    {
        setMode(mode);
        // A read already under way may have started in the old mode. It has to end first, so that
        // the result looked at afterwards belongs to the new mode.
        QTRY_VERIFY_WITH_TIMEOUT(!m_controller->readInFlight(), 10000);
        m_controller->refresh();
        QTRY_VERIFY_WITH_TIMEOUT(!m_controller->readInFlight(), 10000);
    }

    void recovers()
    {
        readWith("normal");
        QVERIFY(!m_controller->errorLine().has_value());
        QVERIFY(m_controller->status().has_value());
        // The cup stands for the break that initTestCase() starts; no test ends that break, so a
        // good read has to bring it back.
        QVERIFY(m_controller->statusItem()->title().startsWith(u"☕"_qs));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(service({ u"admin"_qs, u"seed"_qs }));
        QVERIFY(service({ u"focus"_qs, u"start"_qs, u"--json-data"_qs,
            uR"({"plannedMinutes":60,"items":[{"text":"장애 대응"}]})"_qs }));
        // A break: its clock in the title changes every second, so ticking is easy to see.
        QVERIFY(service(
            { u"focus"_qs, u"break"_qs, u"start"_qs, u"--json-data"_qs, uR"({"reason":"walk"})"_qs }));

        CLIRunner::Environment environment;
        const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
        for (const QString &key : system.keys())
            environment.insert(key, system.value(key));
        environment.insert(u"DOVRIK_CLI"_qs, tool()); // not there yet
        environment.insert(u"DOVRIK_LOCAL_DB"_qs, m_dir.filePath(u"dovrik.db"_qs));
        environment.insert(u"SWITCHABLE_DOVRIK_MODE"_qs, m_dir.filePath(u"mode"_qs));
        environment.insert(u"SWITCHABLE_DOVRIK_SERVICE"_qs, serviceBinary);
        auto defaults = std::make_shared<Defaults>(m_dir.filePath(u"defaults.conf"_qs));
        // A short time-out, so the hanging tool is given up on quickly.
        m_controller
            = std::make_unique<MenuController>(CLIRunner(
                                                   environment, [] { return std::optional<QString>(); }, 3.0),
                defaults);
        m_controller->setHomePath(m_dir.filePath(u"home"_qs));
        m_controller->start();
    }

    void cleanupTestCase() { m_controller.reset(); }

    void toolThatAppearsAfterStartUp()
    {
        // DOVRIK_CLI names a path where no file exists yet, so the first read already finds the
        // tool missing.
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->cliMissing(), 10000);
        QCOMPARE(m_controller->statusItem()->title(), u"\u26A0\uFE0E"_qs);
        QCOMPARE(m_controller->errorLine(), u"dovrik CLI를 찾을 수 없어요"_qs);

        QDir().mkpath(m_dir.filePath(u"bin"_qs));
        // QFile::copy does not create folders, hence the mkpath before it. It carries the
        // permissions over, so the copy can be run like its source. The controller is not told of
        // the new file: the read in recovers() has to find it.
        QVERIFY(QFile::copy(QStringLiteral(TAVOLET_TEST_SUPPORT_DIR "/switchable-dovrik"), tool()));
        recovers();
    }

    void garbageOutput_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("errorLine");
        QTest::addRow("garbage with exit 0") << QByteArray("garbage0") << u"집중 상태를 읽지 못했어요."_qs;
        // With a failing exit code, both the code and the tool's own message end up in the line.
        QTest::addRow("garbage with exit 3") << QByteArray(
            "garbage3") << u"dovrik CLI가 실패했어요(종료 코드 3): panic: index out of range"_qs;
        QTest::addRow("store that cannot be read")
            << QByteArray("unreadable") << u"로컬 저장소를 처리하지 못했어요"_qs;
    }

    void garbageOutput()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QString, errorLine);
        readWith(mode);
        QVERIFY(m_controller->errorLine().has_value());
        // Only the beginning is compared, so the line may go on with details after the expected
        // text.
        QVERIFY2(m_controller->errorLine()->startsWith(errorLine), qPrintable(*m_controller->errorLine()));
        QVERIFY(m_controller->status().has_value()); // the last good status stays on screen
        QVERIFY(m_controller->statusItem()->title().startsWith(u"☕"_qs));
        recovers();
    }

    void hangingTool()
    {
        setMode("hang");
        QSignalSpy titles(m_controller.get(), &MenuController::titleUpdated);
        m_controller->refresh();
        QTRY_VERIFY(m_controller->readInFlight());
        // Chosen between two limits: longer than two ticks of one second, so at least two titles
        // arrive, and shorter than the runner's time-out of 3 seconds, so the read must still be
        // waiting.
        QTest::qWait(2200);
        QVERIFY(m_controller->readInFlight());
        QVERIFY(titles.size() >= 2); // the one-second tick goes on while the read waits
        // The break's clock is part of the title, so the first and last titles differ if time is
        // really shown as passing.
        QVERIFY(titles.first().first().toString() != titles.last().first().toString());
        // Nothing ends the hanging tool from here; the runner's time-out has to turn it into this
        // error.
        QTRY_COMPARE_WITH_TIMEOUT(m_controller->errorLine(), u"dovrik CLI가 응답하지 않아요."_qs, 10000);
        recovers();
    }
};

int main(int argc, char *argv[])
{
    return runOnPrivateDisplay<TestRobustness>(argc, argv);
}

#include "tst_Robustness.moc"
