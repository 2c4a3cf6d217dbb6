/*
 * Marshals a tool tip as one D-Bus structure; the field order here fixes the signature, so the
 * writer and the reader have to change together or the values land in the wrong fields.
 */
#include "platform/DBusToolTip.h"

#include <QDBusArgument>

namespace tavolet {

QDBusArgument &operator<<(QDBusArgument &argument, const DBusToolTip &toolTip)
{
    argument.beginStructure();
    argument << toolTip.iconName << toolTip.images << toolTip.title << toolTip.description;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusToolTip &toolTip)
{
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.images >> toolTip.title >> toolTip.description;
    argument.endStructure();
    return argument;
}

} // namespace tavolet
