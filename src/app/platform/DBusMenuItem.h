#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QVariantMap>

namespace tavolet {

/// Something said about one menu entry, D-Bus signature (i…): its id and a value. As (ia{sv}) the
/// properties GetGroupProperties returns and ItemsPropertiesUpdated sends; as (ias) the names of
/// properties an entry no longer has.
template <typename Value> struct DBusMenuEntryValue
{
    int id = 0;
    Value value;
};

using DBusMenuItem = DBusMenuEntryValue<QVariantMap>;
using DBusMenuItemKeys = DBusMenuEntryValue<QStringList>;

template <typename Value>
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEntryValue<Value> &entry)
{
    argument.beginStructure();
    argument << entry.id << entry.value;
    argument.endStructure();
    return argument;
}

template <typename Value>
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEntryValue<Value> &entry)
{
    argument.beginStructure();
    argument >> entry.id >> entry.value;
    argument.endStructure();
    return argument;
}

} // namespace tavolet

Q_DECLARE_METATYPE(tavolet::DBusMenuItem)
Q_DECLARE_METATYPE(tavolet::DBusMenuItemKeys)
