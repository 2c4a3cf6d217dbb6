#pragma once

#include <QList>
#include <QMetaType>
#include <QVariantMap>

class QDBusArgument;

namespace tavolet {

/// A menu entry with its children as GetLayout returns it, D-Bus signature (ia{sv}av): each child
/// travels as a variant holding the same structure.
struct DBusMenuLayoutItem
{
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayoutItem> children;
};

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayoutItem &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayoutItem &item);

} // namespace tavolet

Q_DECLARE_METATYPE(tavolet::DBusMenuLayoutItem)
