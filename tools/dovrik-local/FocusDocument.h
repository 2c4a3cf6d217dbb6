#pragma once

#include <QJsonObject>
#include <optional>

namespace tavolet::dovrik {

class Database;

/// Builds the focus status document from the store: the running session with its counted
/// seconds, items, break and notices, the carry-over and the last finished session.
namespace FocusDocument {

QJsonObject status(const Database &db, qint64 now);

/// Seconds of a session as the service counts them at `now`: elapsed since the start, and
/// worked = elapsed minus every break (a running break counts up to `now`).
struct Seconds
{
    qint64 elapsed = 0;
    qint64 worked = 0;
};
Seconds seconds(const Database &db, qint64 sessionId, qint64 startedAt, qint64 now);

/// The member's running session, if any.
struct Running
{
    qint64 id = 0;
    qint64 startedAt = 0;
    qint64 plannedMinutes = 0;
};
std::optional<Running> running(const Database &db);

/// Whether focus recording is on (it is until "focus settings set" turns it off).
bool enabled(const Database &db);

} // namespace FocusDocument
} // namespace tavolet::dovrik
