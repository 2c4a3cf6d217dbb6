#pragma once

#include <QJsonObject>
#include <QString>

namespace tavolet::dovrik {

class Database;

/// The today documents as the app reads them: one scrum with its items, and the member's
/// scrums of one date.
namespace ScrumDocument {

QJsonObject scrum(const Database &db, qint64 scrumId);
QJsonObject mine(const Database &db, const QString &date);

} // namespace ScrumDocument
} // namespace tavolet::dovrik
