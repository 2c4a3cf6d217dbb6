#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <functional>
#include <memory>

/// Starts an X server on the first free display number in [first, last): other test runs may
/// hold some at the same time. `arguments` gets the display name (":N") and answers the server's
/// command line; `prepare` may set up the process before it starts. The server counts as started
/// once its socket exists. Sets `display` and answers the running process, or null.
inline std::unique_ptr<QProcess> startXServer(const QString &program, int first, int last,
    const std::function<QStringList(const QString &)> &arguments,
    const std::function<void(QProcess &)> &prepare, QByteArray *display)
{
    for (int number = first; number < last; ++number) {
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            continue;
        const QString name = QStringLiteral(":%1").arg(number);
        auto server = std::make_unique<QProcess>();
        if (prepare)
            prepare(*server);
        server->start(program, arguments(name));
        if (!server->waitForStarted(5000))
            continue;
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        for (int i = 0; i < 500 && !QFile::exists(socket) && server->state() == QProcess::Running; ++i)
            QThread::msleep(20);
        if (server->state() != QProcess::Running || !QFile::exists(socket)) {
            server->kill();
            server->waitForFinished(2000);
            continue;
        }
        *display = name.toUtf8();
        return server;
    }
    return nullptr;
}
