// The drawing budget's figures: the application against dovrik-local with a running session and
// the ring and pill shown, for 60 s on a real X display with a compositor and a tray host. Prints
// the CPU time spent from 30 s to 60 s, the peak resident memory and the ring's repaints in that
// window. Measured, never asserted; runs only with TAVOLET_FIGURES=1 (it takes a minute).
#include "XvfbSession.h"
#include "hud/HUDController.h"
#include "hud/RingPanelView.h"
#include "hud/RingView.h"
#include "menu/HUDHookup.h"
#include "menu/MenuController.h"
#include "platform/Defaults.h"
#include "platform/HUDPanel.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/resource.h>

using namespace tavolet;

namespace {

// Measures what the application costs while it sits idle with a session running, and prints the
// figures. It starts a compositor, fills a temporary database through the service binary, runs a
// MenuController on it and waits for the pill. CPU time and the repaint counter are then read
// after 30 s and again after 60 s, and the differences are reported. The same environment variable
// decides in main whether a display is started and in the test whether anything is measured.
const QString serviceBinary = QStringLiteral(TAVOLET_BINARY_DIR "/tools/dovrik-local/dovrik-local");

/// Runs the event loop alone for a while (QTest::qWait would wake every few milliseconds).
void idle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// User plus system time of this process with all its threads. Child processes are not included, so
// the compositor and the service commands do not count.
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// VmHWM is the kernel's high-water mark since the process began, so start-up counts too. mid(6)
// cuts off the label, leaving the number with its unit; "?" stands for a figure that could not be
// read.
QByteArray peakResident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return "?";
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed();
    return "?";
}

} // namespace

class TestHUDFigures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void idleWindowFigures()
    {
        if (qEnvironmentVariable("TAVOLET_FIGURES") != QLatin1String("1"))
            QSKIP("set TAVOLET_FIGURES=1 to measure (takes a minute)");
        QTemporaryDir dir;
        QProcess compositor;
        compositor.start(QStringLiteral("xcompmgr"), {});
        QVERIFY(compositor.waitForStarted(3000));
        // The database and the home directory lie in the temporary directory, so the run leaves a
        // user's own data alone.
        QProcessEnvironment service = QProcessEnvironment::systemEnvironment();
        service.insert(QStringLiteral("DOVRIK_LOCAL_DB"), dir.filePath(QStringLiteral("dovrik.db")));
        service.insert(QStringLiteral("HOME"), dir.path());
        // Waits for each command to end, so the seeded session is in place before the controller
        // starts.
        const auto run = [&](const QStringList &arguments) {
            QProcess process;
            process.setProcessEnvironment(service);
            process.start(serviceBinary, arguments);
            process.waitForFinished(20000);
        };
        run({ u"admin"_qs, u"seed"_qs });
        run({ u"focus"_qs, u"start"_qs, u"--json-data"_qs,
            uR"({"plannedMinutes":60,"items":[{"text":"배포 체크리스트 정리"}]})"_qs, u"--operation-key"_qs,
            u"FIGURES-1"_qs });
        CLIRunner::Environment environment;
        for (const QString &key : service.keys())
            environment.insert(key, service.value(key));
        environment.insert(QStringLiteral("DOVRIK_CLI"), serviceBinary);
        auto defaults = std::make_shared<Defaults>(dir.filePath(QStringLiteral("defaults.conf")));
        MenuController controller(CLIRunner(environment, {}, 30.0), defaults);
        controller.setHomePath(dir.path());
        controller.start();
        HUDController *hud = controller.hud()->hud();
        QTRY_VERIFY_WITH_TIMEOUT(hud->ringView()->pillShown(), 10000);

        // The first half is left out of the result, so the cost of starting up and opening the
        // pill does not distort it.
        idle(30000);
        const double cpuAt30 = cpuSeconds();
        const int repaintsAt30 = RingView::totalRepaints();
        idle(30000);
        // Both counters run from the start of the process, so only differences describe the
        // window: 1.2 s at the first reading and 1.5 s now print as 0.300.
        const double cpu = cpuSeconds() - cpuAt30;
        const int repaints = RingView::totalRepaints() - repaintsAt30;
        qInfo("figures: CPU 30-60 s %.3f s, peak resident %s, ring repaints 30-60 s %d, pill \"%s\"", cpu,
            peakResident().constData(), repaints, qPrintable(hud->ringView()->toolTip()));
        compositor.terminate();
        compositor.waitForFinished(2000);
    }
};

int main(int argc, char *argv[])
{
    XvfbSession display;
    QString why;
    // Without the variable no X server is started, and the offscreen platform is enough to report
    // the skip.
    if (qEnvironmentVariable("TAVOLET_FIGURES") == QLatin1String("1") && !display.start(&why)) {
        qCritical("%s", qPrintable(why));
        return 1;
    }
    // Has to come before QApplication, which reads it when it is constructed.
    qputenv("QT_QPA_PLATFORM",
        qEnvironmentVariable("TAVOLET_FIGURES") == QLatin1String("1") ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TestHUDFigures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_HUDFigures.moc"
