#pragma once

#include "XServerProcess.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <memory>
#include <type_traits>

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
        m_server = startXServer(
            xvfb, 91, 120,
            [](const QString &display) {
                return QStringList { display, QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") };
            },
            [](QProcess &server) { server.setProcessChannelMode(QProcess::ForwardedErrorChannel); },
            &m_display);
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

/// The main function of a test that needs real windows: a private display with a tray host first,
/// then the application object and the test (given the session when it takes one).
template <typename Test> int runOnPrivateDisplay(int argc, char *argv[])
{
    XvfbSession display;
    QString why;
    if (!display.start(&why)) {
        qCritical("%s", qPrintable(why));
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if constexpr (std::is_constructible_v<Test, XvfbSession *>) {
        Test test(&display);
        return QTest::qExec(&test, argc, argv);
    } else {
        Test test;
        return QTest::qExec(&test, argc, argv);
    }
}
