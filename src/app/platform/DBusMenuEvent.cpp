/*
 * Writes one menu event into a D-Bus structure and reads it back, so Qt can marshal it in calls.
 */
#include "platform/DBusMenuEvent.h"

#include <QDBusArgument>

namespace tavolet {

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event)
{
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event)
{
    argument.beginStructure();
    // The structure carries no field names, so this order must match the writer's.
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

} // namespace tavolet
