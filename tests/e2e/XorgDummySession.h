#pragma once

#include "XServerProcess.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

/// A private X server with two monitors side by side (1280 × 800 each), for tests that need more
/// than one screen: Xvfb keeps reporting one monitor whatever xrandr says, so this runs Xorg with
/// the dummy video driver on one wide virtual screen and splits it with `xrandr --setmonitor`.
/// Started before the application object exists; stopped when it goes away.
class XorgDummySession final
{
public:
    static constexpr int monitorWidth = 1280;
    static constexpr int monitorHeight = 800;

    ~XorgDummySession()
    {
        if (m_server && m_server->state() != QProcess::NotRunning) {
            m_server->terminate();
            if (!m_server->waitForFinished(5000))
                m_server->kill();
        }
    }

    /// What is missing to run the server at all; empty when everything is installed.
    static QString missingTools()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xorg")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xrandr")).isEmpty()
            || !QFile::exists(QStringLiteral("/usr/lib/xorg/modules/drivers/dummy_drv.so")))
            return QStringLiteral("Xorg, its dummy video driver or xrandr is not installed "
                                  "(scripts/bootstrap installs them)");
        return {};
    }

    /// False, with the reason, when the server cannot run here.
    bool start(QString *why)
    {
        const QString xorg = QStandardPaths::findExecutable(QStringLiteral("Xorg"));
        m_xrandr = QStandardPaths::findExecutable(QStringLiteral("xrandr"));
        if (!m_dir.isValid() || !QDir(m_dir.path()).mkdir(QStringLiteral("conf.d"))) {
            *why = QStringLiteral("no temporary folder for the server");
            return false;
        }
        const QString config = QStringLiteral(TAVOLET_TEST_SUPPORT_DIR "/xorg-dummy.conf");
        const QString stderrPath = m_dir.filePath(QStringLiteral("stderr"));
        const QString configDir = m_dir.filePath(QStringLiteral("conf.d"));
        const QString log = m_dir.filePath(QStringLiteral("Xorg.log"));
        m_server = startXServer(
            xorg, 140, 180,
            [&](const QString &display) {
                return QStringList { display, QStringLiteral("-config"), config, QStringLiteral("-configdir"),
                    configDir, QStringLiteral("-logfile"), log, QStringLiteral("-noreset"),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp") };
            },
            [&](QProcess &server) {
                server.setStandardOutputFile(QProcess::nullDevice());
                server.setStandardErrorFile(stderrPath);
            },
            &m_display);
        if (!m_server) {
            *why = QStringLiteral("Xorg did not start: ") + lastLines(stderrPath);
            return false;
        }
        qputenv("DISPLAY", m_display);
        if (!xrandr({ QStringLiteral("--setmonitor"), QStringLiteral("left"), monitor(0),
                QStringLiteral("DUMMY0") })
            || !addRightMonitor()) {
            *why = QStringLiteral("xrandr could not split the screen into two monitors");
            return false;
        }
        return true;
    }

    bool addRightMonitor()
    {
        return xrandr({ QStringLiteral("--setmonitor"), QStringLiteral("right"), monitor(monitorWidth),
            QStringLiteral("none") });
    }
    bool removeRightMonitor() { return xrandr({ QStringLiteral("--delmonitor"), QStringLiteral("right") }); }

    QByteArray display() const { return m_display; }

private:
    /// A monitor's geometry for xrandr: width/mm x height/mm + x + y.
    static QString monitor(int x)
    {
        return QStringLiteral("%1/338x%2/211+%3+0").arg(monitorWidth).arg(monitorHeight).arg(x);
    }

    bool xrandr(const QStringList &arguments) const
    {
        QProcess run;
        run.start(m_xrandr, arguments);
        return run.waitForFinished(10000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
    }

    static QString lastLines(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("(no output)");
        const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        return lines.mid(qMax(0, lines.size() - 3)).join(QStringLiteral(" / "));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_server;
    QString m_xrandr;
    QByteArray m_display;
};
