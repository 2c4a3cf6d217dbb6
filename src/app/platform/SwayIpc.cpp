/*
 * Holds one blocking exchange with sway per call: `request` opens a fresh socket, sends a framed
 * message and collects the framed reply, and `command` reads sway's JSON verdicts out of such a
 * reply. Nothing is kept between calls, so a failed exchange leaves no state to reset.
 */
#include "platform/SwayIpc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QtEndian>

namespace tavolet::SwayIpc {

namespace {
constexpr QByteArrayView magic = "i3-ipc";
constexpr qsizetype headerSize = magic.size() + 2 * sizeof(quint32);
// sway answers at once; a sway that hangs must not hang us.
constexpr int timeoutMs = 200;
} // namespace

bool available()
{
    return !qEnvironmentVariableIsEmpty("SWAYSOCK");
}

std::optional<QByteArray> request(quint32 type, const QByteArray &payload)
{
    if (!available())
        return std::nullopt;
    QLocalSocket socket;
    socket.connectToServer(qEnvironmentVariable("SWAYSOCK"));
    if (!socket.waitForConnected(timeoutMs))
        return std::nullopt;
    QByteArray message(magic.data(), magic.size());
    const quint32 header[2] = { quint32(payload.size()), type };
    message.append(reinterpret_cast<const char *>(header), sizeof header);
    message.append(payload);
    socket.write(message);
    QByteArray reply;
    // Grows once the header is in: it starts at 14 bytes (6 of magic, two 4-byte words), and a
    // payload length of 30 raises it to 44.
    qsizetype expected = headerSize;
    while (reply.size() < expected) {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(timeoutMs))
            return std::nullopt;
        reply.append(socket.readAll());
        if (expected == headerSize && reply.size() >= headerSize) {
            if (!reply.startsWith(QByteArray(magic.data(), magic.size())))
                return std::nullopt;
            // The length starts at byte 6, which is not a multiple of four, hence the unaligned
            // read.
            expected = headerSize + qFromUnaligned<quint32>(reply.constData() + magic.size());
        }
    }
    return reply.mid(headerSize, expected - headerSize);
}

bool command(const QString &commands)
{
    const std::optional<QByteArray> reply = request(runCommand, commands.toUtf8());
    if (!reply)
        return false;
    const QJsonArray results = QJsonDocument::fromJson(*reply).array();
    // A reply that is not a JSON array also ends up here, as an empty one.
    if (results.isEmpty())
        return false;
    for (const QJsonValue &result : results)
        if (!result.toObject().value(u"success").toBool())
            return false;
    return true;
}

} // namespace tavolet::SwayIpc
