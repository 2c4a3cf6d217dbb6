#pragma once

// Qt-free on purpose: the front program answers the app's frequent status reads with this alone,
// without paying for loading Qt on every run.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;

namespace tavolet::dovrik {

/// The focus status document read from the store: the running session with its counted seconds,
/// items, break and notices, the carry-over and the last finished session.
namespace StatusDocument {

/// A failed SQLite call while reading; the message is SQLite's.
struct ReadError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

/// The document as one line of compact JSON, keys in the order QJsonDocument writes them.
std::string build(sqlite3 *db, long long now);
/// The document as the focus commands answer: inside {"data": …}.
std::string answer(sqlite3 *db, long long now);

/// The meta key under which "admin clock advance" keeps the clock's offset in milliseconds.
inline constexpr char clockOffsetKey[] = "clockOffsetMs";

/// The service clock: the machine clock plus the offset "admin clock advance" stored.
long long clockNow(sqlite3 *db);
long long clockOffset(sqlite3 *db);

/// Seconds of a session as the service counts them at `now`: elapsed since the start, and
/// worked = elapsed minus every break (a running break counts up to `now`).
struct Seconds
{
    long long elapsed = 0;
    long long worked = 0;
};
Seconds seconds(sqlite3 *db, long long sessionId, long long startedAt, long long now);

/// The member's running session, if any.
struct Running
{
    long long id = 0;
    long long startedAt = 0;
    long long plannedMinutes = 0;
};
std::optional<Running> running(sqlite3 *db);

/// Whether focus recording is on (it is until "focus settings set" turns it off).
bool enabled(sqlite3 *db);

/// A value of the meta table.
std::optional<std::string> meta(sqlite3 *db, const char *key);

/// ISO 8601 in UTC with milliseconds, e.g. 2025-03-04T01:02:03.456Z.
std::string iso(long long ms);

/// The text as a JSON string literal, escaped as QJsonDocument does; bytes that are not UTF-8
/// become U+FFFD.
std::string quoted(std::string_view text);

} // namespace StatusDocument
} // namespace tavolet::dovrik
