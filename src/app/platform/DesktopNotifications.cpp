/*
 * Sends notices to the notification server asynchronously, so a slow server does not block the
 * caller. The id in each reply is kept and passed with the next notice, which makes the server
 * replace the earlier one. An error reply and the service watcher switch posting off and on
 * through one flag.
 */
#include "platform/DesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QPointer>
#include <QVariantMap>

namespace tavolet {

DesktopNotifications::DesktopNotifications(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    if (!m_bus.isConnected()) {
        m_available = false;
        return;
    }
    m_watcher = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { m_available = true; });
}

void DesktopNotifications::post(const QString &sessionId, const QString &message)
{
    if (!m_available)
        return;
    if (sessionId != m_sessionId) {
        m_sessionId = sessionId;
        // Id 0 asks the server for a new notification, so the previous session's one is left in
        // the list.
        m_notificationId = 0;
    }
    QDBusMessage notify = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    const QVariantMap hints {
        { QStringLiteral("urgency"), QVariant::fromValue(uchar(0)) },
        { QStringLiteral("desktop-entry"), desktopEntry },
    };
    // The arguments must keep the order and types of Notify; the final -1 leaves the display time
    // to the server.
    notify << QStringLiteral("Tavolet") << m_notificationId << desktopEntry << message << QString()
           << QStringList() << hints << -1;
    auto *call = new QDBusPendingCallWatcher(m_bus.asyncCall(notify), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, sessionId](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<uint> reply = *call;
        if (reply.isError()) {
            m_available = false;
            return;
        }
        // A reply may come after post has moved on to another session; storing its id then would
        // make that session replace a notification that is not its own.
        if (sessionId == m_sessionId)
            m_notificationId = reply.value();
    });
}

} // namespace tavolet
