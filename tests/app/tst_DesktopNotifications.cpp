/*
 * Runs DesktopNotifications against a fake notification server that lives in the same process but
 * has its own connection to a private bus. Each test gets a new server object from init() and
 * decides itself when registerServer() makes it reachable; from then on a post() arrives as a
 * Notify call and is recorded in m_server->calls. Calls and answers travel through the event loop,
 * so the tests poll with the QTRY macros before they look at results.
 */
#include "platform/DesktopNotifications.h"

#include "PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QTest>

using namespace tavolet;

namespace {

/// A notification server as the desktop runs one: records every Notify and answers with the id it
/// gives the notification (the replaced one's id when a notification is replaced).
class NotificationServer final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call
    {
        QString appName;
        uint replacesId = 0;
        QString icon;
        QString summary;
        QVariantMap hints;
        int timeout = 0;
    };

    QList<Call> calls;
    // Looked at only after the call has been recorded, so a refused Notify still counts in calls.
    bool refuse = false;

public Q_SLOTS:
    uint Notify(const QString &appName, uint replacesId, const QString &icon, const QString &summary,
        const QString &, const QStringList &, const QVariantMap &hints, int timeout)
    {
        calls.append({ appName, replacesId, icon, summary, hints, timeout });
        if (refuse) {
            // Once an error reply is sent, Qt D-Bus ignores the slot's return value; the 0 below
            // never reaches the caller.
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("notifications are off"));
            return 0;
        }
        // With m_lastId starting at 40 the first notification gets 41; replacing 41 answers 41
        // again and leaves the counter alone.
        return replacesId ? replacesId : ++m_lastId;
    }

private:
    uint m_lastId = 40;
};

} // namespace

class tst_DesktopNotifications : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void oneQuietNotificationPerSession();
    void absentOrRefusingServerIsLeftAloneUntilOneAppears();

private:
    bool registerServer();
    void unregisterServer();

    PrivateSessionBus m_bus;
    QDBusConnection m_serverBus { QString() };
    NotificationServer *m_server = nullptr;
};

void tst_DesktopNotifications::initTestCase()
{
    QString why;
    if (!m_bus.start(&why))
        QFAIL(qPrintable(why));
    // A named connection makes the server a separate peer from sessionBus(), which the tests hand
    // to the class under test.
    m_serverBus = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("server"));
    QVERIFY(m_serverBus.isConnected());
}

void tst_DesktopNotifications::init()
{
    m_server = new NotificationServer;
}

void tst_DesktopNotifications::cleanup()
{
    unregisterServer();
    delete m_server;
    m_server = nullptr;
}

bool tst_DesktopNotifications::registerServer()
{
    // The object is in place before the name is claimed, so a client that reacts to the name finds
    // something to call. If the object cannot be registered, the name is not claimed.
    return m_serverBus.registerObject(DesktopNotifications::path, m_server, QDBusConnection::ExportAllSlots)
        && m_serverBus.registerService(DesktopNotifications::service);
}

void tst_DesktopNotifications::unregisterServer()
{
    m_serverBus.unregisterService(DesktopNotifications::service);
    m_serverBus.unregisterObject(DesktopNotifications::path);
}

void tst_DesktopNotifications::oneQuietNotificationPerSession()
{
    QVERIFY(registerServer());
    DesktopNotifications notifications(QDBusConnection::sessionBus());

    notifications.post(QStringLiteral("s-1"), QStringLiteral("계획한 시간이 끝났어요."));
    QTRY_COMPARE(m_server->calls.size(), 1);
    const NotificationServer::Call first = m_server->calls.first();
    QCOMPARE(first.appName, QStringLiteral("Tavolet"));
    QCOMPARE(first.replacesId, 0u);
    QCOMPARE(first.icon, QStringLiteral("com.tavolet.Tavolet"));
    QCOMPARE(first.summary, QStringLiteral("계획한 시간이 끝났어요."));
    // The notification specification wants urgency as a byte, where 0 is low; an int of the same
    // value would have the wrong D-Bus type.
    QCOMPARE(first.hints.value(QStringLiteral("urgency")).metaType(), QMetaType::fromType<uchar>());
    QCOMPARE(first.hints.value(QStringLiteral("urgency")).value<uchar>(), uchar(0));
    QCOMPARE(first.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("com.tavolet.Tavolet"));
    QCOMPARE(first.timeout, -1);

    // The id comes with the reply. Without this wait the second post could go out before there is
    // an id to replace.
    QTRY_COMPARE(notifications.notificationId(), 41u);
    notifications.post(QStringLiteral("s-1"), QStringLiteral("10분 넘었어요."));
    QTRY_COMPARE(m_server->calls.size(), 2);
    QCOMPARE(m_server->calls.at(1).replacesId, 41u);

    notifications.post(QStringLiteral("s-2"), QStringLiteral("계획한 시간이 끝났어요."));
    QTRY_COMPARE(m_server->calls.size(), 3);
    QCOMPARE(m_server->calls.at(2).replacesId, 0u);
}

void tst_DesktopNotifications::absentOrRefusingServerIsLeftAloneUntilOneAppears()
{
    DesktopNotifications notifications(QDBusConnection::sessionBus());
    // Nobody owns the service name yet. Waiting for availability to drop makes the later wait for
    // it to return meaningful.
    notifications.post(QStringLiteral("s-1"), QStringLiteral("없음"));
    QTRY_VERIFY(!notifications.isAvailable());

    m_server->refuse = true;
    QVERIFY(registerServer());
    QTRY_VERIFY(notifications.isAvailable());
    notifications.post(QStringLiteral("s-1"), QStringLiteral("거절됨"));
    QTRY_VERIFY(!notifications.isAvailable());
    QCOMPARE(m_server->calls.size(), 1);

    // Refused: later notices are not sent, until the server registers again.
    notifications.post(QStringLiteral("s-1"), QStringLiteral("보내지 않음"));
    m_server->refuse = false;
    unregisterServer();
    QVERIFY(registerServer());
    QTRY_VERIFY(notifications.isAvailable());
    notifications.post(QStringLiteral("s-1"), QStringLiteral("다시"));
    // Two in all: the refused call and this one. The notice posted in between never reached the
    // server.
    QTRY_COMPARE(m_server->calls.size(), 2);
    QCOMPARE(m_server->calls.at(1).summary, QStringLiteral("다시"));
}

// A core application is enough: the tests need an event loop but no display.
QTEST_GUILESS_MAIN(tst_DesktopNotifications)
#include "tst_DesktopNotifications.moc"
