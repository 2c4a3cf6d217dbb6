#pragma once

#include "platform/DBusImage.h"

#include <QList>
#include <QMetaType>
#include <QString>

class QDBusArgument;

namespace tavolet {

/// A StatusNotifierItem tool tip, D-Bus signature (sa(iiay)ss): icon name, icon images, title and
/// description.
struct DBusToolTip
{
    QString iconName;
    QList<DBusImage> images;
    QString title;
    QString description;

    friend bool operator==(const DBusToolTip &, const DBusToolTip &) = default;
};

QDBusArgument &operator<<(QDBusArgument &argument, const DBusToolTip &toolTip);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusToolTip &toolTip);

} // namespace tavolet

Q_DECLARE_METATYPE(tavolet::DBusToolTip)
