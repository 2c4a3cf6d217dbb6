#pragma once

#include <QDBusVariant>
#include <QList>
#include <QMetaType>
#include <QString>

class QDBusArgument;

namespace tavolet {

/// One event of EventGroup, D-Bus signature (isvu): entry, event name ("clicked", "opened",
/// "closed", "hovered"), event data and the host's timestamp.
struct DBusMenuEvent
{
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event);

} // namespace tavolet

Q_DECLARE_METATYPE(tavolet::DBusMenuEvent)
