#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>

/// The GNOME Shell of the session tests/support/gnome-shell-session runs the test in, read and
/// driven through org.gnome.Shell.Eval (the session turns its unsafe mode on).
namespace GnomeShell {

/// Runs `script` in the shell and returns its value decoded from JSON; null when the call failed
/// or the value is undefined. The event loop keeps running meanwhile, so an application in the
/// test's own process still answers the shell's calls (its panel item, its menu).
inline QJsonValue eval(const QString &script)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"),
        QStringLiteral("/org/gnome/Shell"), QStringLiteral("org.gnome.Shell"), QStringLiteral("Eval"));
    call.setArguments({ script });
    QDBusPendingCallWatcher pending(QDBusConnection::sessionBus().asyncCall(call, 10000));
    if (!pending.isFinished()) {
        QEventLoop loop;
        QObject::connect(&pending, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const QDBusMessage reply = pending.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || !reply.arguments().value(0).toBool())
        return {};
    const QJsonArray value
        = QJsonDocument::fromJson('[' + reply.arguments().value(1).toString().toUtf8() + ']').array();
    return value.isEmpty() ? QJsonValue() : value.first();
}

inline bool available()
{
    return eval(QStringLiteral("1")).toInt() == 1;
}

} // namespace GnomeShell
