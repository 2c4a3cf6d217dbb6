#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusServiceWatcher;

namespace tavolet {

/// Leaves a copy of each notice in the desktop's notification list (org.freedesktop.Notifications),
/// where it can still be read after its one-second overlay has gone.
///
/// Notices are posted with low urgency, so desktops that show a banner for ordinary notifications
/// (GNOME) only list them and the user is not told twice. Each session keeps one notification: a
/// later notice of the same session replaces the earlier one. Without a notification server, or
/// after one refused, nothing is sent until a server appears on the bus again.
class DesktopNotifications final : public QObject
{
    Q_OBJECT

public:
    static inline const QString service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString path = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString interface = QStringLiteral("org.freedesktop.Notifications");
    /// The desktop entry (and icon) name: it puts Tavolet in the desktop's per-application settings.
    static inline const QString desktopEntry = QStringLiteral("com.tavolet.Tavolet");

    explicit DesktopNotifications(QDBusConnection bus, QObject *parent = nullptr);

    /// Posts `message` for the session `sessionId`, replacing that session's earlier notification.
    void post(const QString &sessionId, const QString &message);
    /// false without a bus, and from a failed call until a server registers.
    bool isAvailable() const { return m_available; }
    /// The server's id of the current session's notification; 0 until the server answered.
    uint notificationId() const { return m_notificationId; }

private:
    QDBusConnection m_bus;
    QDBusServiceWatcher *m_watcher = nullptr;
    /// A failed call turns posting off until the service is registered again.
    bool m_available = true;
    QString m_sessionId;
    uint m_notificationId = 0;
};

} // namespace tavolet
