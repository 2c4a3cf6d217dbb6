#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

/// A session bus of the test's own: a dbus-daemon listening in a temporary folder, named in
/// DBUS_SESSION_BUS_ADDRESS before anything connects, so no test ever reaches a real bus. It starts
/// no services of the machine's (support/session-bus.conf): only what the test puts on it answers.
/// Create it before the application object; it stops the daemon when it goes away.
class PrivateSessionBus final
{
public:
    ~PrivateSessionBus()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished(2000);
        }
    }

    /// Starts the daemon; false (with the reason) when it cannot.
    bool start(QString *why)
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty() || !m_folder.isValid()) {
            *why = QStringLiteral("dbus-daemon is not installed (scripts/bootstrap installs it)");
            return false;
        }
        m_daemon.setStandardErrorFile(QProcess::nullDevice()); // complaints about fd limits
        m_daemon.start(daemon,
            { QStringLiteral("--config-file=" TAVOLET_TEST_SUPPORT_DIR "/session-bus.conf"),
                QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                QStringLiteral("--address=unix:dir=") + m_folder.path() });
        QByteArray line;
        while (!line.contains('\n') && m_daemon.waitForReadyRead(5000))
            line += m_daemon.readAllStandardOutput();
        m_address = line.trimmed();
        if (m_address.isEmpty()) {
            *why = QStringLiteral("dbus-daemon printed no address");
            return false;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address);
        return true;
    }

    QString address() const { return QString::fromUtf8(m_address); }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QByteArray m_address;
};
