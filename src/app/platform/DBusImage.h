#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>

class QDBusArgument;
class QImage;

namespace tavolet {

/// One icon image as StatusNotifierItem hosts read it, D-Bus signature (iiay): width, height and
/// ARGB32 pixels in network byte order.
struct DBusImage
{
    int width = 0;
    int height = 0;
    QByteArray pixels;

    static DBusImage fromImage(const QImage &image);
    /// Back to an image (hosts and tests read icons this way).
    QImage toImage() const;

    friend bool operator==(const DBusImage &, const DBusImage &) = default;
};

QDBusArgument &operator<<(QDBusArgument &argument, const DBusImage &image);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusImage &image);

} // namespace tavolet

Q_DECLARE_METATYPE(tavolet::DBusImage)
