#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavolet::dovrik {

/// The two forms a successful answer takes on standard output. The app reads both, so the
/// service uses each for some documents.
namespace Answer {

inline QByteArray bare(const QJsonObject &document)
{
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

inline QByteArray data(const QJsonObject &document)
{
    return bare(QJsonObject { { QStringLiteral("data"), document } });
}

} // namespace Answer
} // namespace tavolet::dovrik
