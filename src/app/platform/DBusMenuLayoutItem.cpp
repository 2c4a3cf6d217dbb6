/*
 * Writes a menu entry with its whole subtree to a D-Bus message and reads it back. Both operators
 * recurse through the variants holding the children, and both rely on the same field order: id,
 * properties, children.
 */
#include "platform/DBusMenuLayoutItem.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>

namespace tavolet {

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayoutItem &item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    // The elements are declared as variants because a D-Bus signature cannot contain itself; an
    // entry without children still writes an empty array of that type.
    argument.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const DBusMenuLayoutItem &child : item.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayoutItem &item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    // Reading appends, so children already in the caller's item must go first.
    item.children.clear();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        const QVariant value = child.variant();
        // Demarshalled children arrive as raw arguments; locally built ones as the structure.
        if (value.canConvert<QDBusArgument>())
            item.children.append(qdbus_cast<DBusMenuLayoutItem>(value.value<QDBusArgument>()));
        else
            item.children.append(value.value<DBusMenuLayoutItem>());
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

} // namespace tavolet
