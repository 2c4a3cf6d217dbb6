/*
 * Subscribes to logind's sleep signal on the system bus and passes on its waking half as `woke`.
 * `create` checks the bus, then the service, then the subscription, and returns an observer only
 * when all three hold.
 */
#include "platform/WakeObserver.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace tavolet {

namespace {
const QString login1Service = QStringLiteral("org.freedesktop.login1");
}

WakeObserver::WakeObserver(QObject *parent)
    : QObject(parent)
{ }

std::unique_ptr<WakeObserver> WakeObserver::create(QObject *parent)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !bus.interface())
        return nullptr;
    if (!bus.interface()->isServiceRegistered(login1Service).value())
        return nullptr;

    std::unique_ptr<WakeObserver> observer(new WakeObserver(parent));
    const bool connected = bus.connect(login1Service, QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), observer.get(),
        SLOT(prepareForSleep(bool)));
    // Returning here also destroys the observer that was just made.
    if (!connected)
        return nullptr;
    return observer;
}

void WakeObserver::prepareForSleep(bool sleeping)
{
    // logind sends the signal twice per sleep: true before it, false after waking.
    if (!sleeping)
        Q_EMIT woke();
}

} // namespace tavolet
