#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <memory>

/// A private X display with a tray host, started before the application object exists, for tests
/// that need real windows and a real tray. Stops both when it goes away.
class XvfbSession final
{
public:
    ~XvfbSession()
    {
        for (auto *process : { m_tray.get(), m_server.get() }) {
            if (process && process->state() != QProcess::NotRunning) {
                process->terminate();
                process->waitForFinished(2000);
            }
        }
    }

    /// Starts Xvfb on a free display number and a tray host on it; false when either fails.
    bool start(QString *why)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
        if (xvfb.isEmpty() || trayer.isEmpty()) {
            *why = QStringLiteral("Xvfb or trayer is not installed (scripts/bootstrap installs them)");
            return false;
        }
        for (int number = 91; number < 120 && !m_server; ++number) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            auto server = std::make_unique<QProcess>();
            server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            server->start(xvfb,
                { QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
            if (!server->waitForStarted(3000))
                continue;
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            for (int i = 0; i < 100 && !QFile::exists(socket) && server->state() == QProcess::Running; ++i)
                QThread::msleep(20);
            if (server->state() != QProcess::Running || !QFile::exists(socket))
                continue;
            m_display = QStringLiteral(":%1").arg(number).toUtf8();
            m_server = std::move(server);
        }
        if (!m_server) {
            *why = QStringLiteral("no X display could be started");
            return false;
        }
        qputenv("DISPLAY", m_display);
        m_tray = std::make_unique<QProcess>();
        m_tray->start(trayer,
            { QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--transparent"),
                QStringLiteral("false") });
        if (!m_tray->waitForStarted(3000)) {
            *why = QStringLiteral("the tray host did not start");
            return false;
        }
        QThread::msleep(300); // let the tray host claim its selection before the application looks
        return true;
    }

    QByteArray display() const { return m_display; }

    /// Ends the tray host (the desktop then has none).
    void stopTray()
    {
        if (m_tray && m_tray->state() != QProcess::NotRunning) {
            m_tray->terminate();
            m_tray->waitForFinished(2000);
        }
    }

private:
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_tray;
    QByteArray m_display;
};
