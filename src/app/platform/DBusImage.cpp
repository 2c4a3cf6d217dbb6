/*
 * Packs a QImage into a byte array of big-endian ARGB pixels without row padding, unpacks it
 * again, and streams the result over D-Bus. The two stream operators must keep the same field
 * order, since the members of a D-Bus structure are read by position.
 */
#include "platform/DBusImage.h"

#include <QDBusArgument>
#include <QImage>
#include <QtEndian>

namespace tavolet {

DBusImage DBusImage::fromImage(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    DBusImage result { argb.width(), argb.height(), {} };
    result.pixels.resize(qsizetype(argb.width()) * argb.height() * 4);
    auto *out = reinterpret_cast<uchar *>(result.pixels.data());
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x, out += 4)
            qToBigEndian(line[x], out);
    }
    return result;
}

QImage DBusImage::toImage() const
{
    // Rejects sizes that the data cannot fill, so the loop stays within the array; extra bytes are
    // ignored. The product is computed in qsizetype because 30000 × 30000 × 4, for example,
    // overflows a 32-bit int.
    if (width <= 0 || height <= 0 || pixels.size() < qsizetype(width) * height * 4)
        return {};
    QImage image(width, height, QImage::Format_ARGB32);
    const auto *in = reinterpret_cast<const uchar *>(pixels.constData());
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x, in += 4)
            line[x] = qFromBigEndian<quint32>(in);
    }
    return image;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusImage &image)
{
    argument.beginStructure();
    argument << image.width << image.height << image.pixels;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusImage &image)
{
    argument.beginStructure();
    argument >> image.width >> image.height >> image.pixels;
    argument.endStructure();
    return argument;
}

} // namespace tavolet
