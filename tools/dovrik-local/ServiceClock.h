#pragma once

#include <QString>

namespace tavolet::dovrik {

class Database;

/// The service's own clock: the machine clock plus an offset that "admin" "clock" "advance"
/// moves forward, so a demo or a test can jump to the end of a session without waiting.
namespace ServiceClock {

/// Milliseconds since the Unix epoch.
qint64 now(const Database &db);
/// Moves the clock forward unless that would take it past `latestMs`; false then, unchanged.
bool advance(const Database &db, qint64 seconds);
/// The latest reading the clock may show: a day inside the latest instant the app decodes, so
/// that every instant and date of a document stays readable.
qint64 latestMs();
void resetOffset(const Database &db);

/// ISO 8601 in UTC with milliseconds, e.g. 2025-03-04T01:02:03.456Z.
QString iso(qint64 ms);
/// The Asia/Seoul calendar date of the instant, "YYYY-MM-DD".
QString kstDate(qint64 ms);
/// Days added to a "YYYY-MM-DD" date.
QString addDays(const QString &date, int days);
/// Whether the text is a real calendar date written "YYYY-MM-DD".
bool isDate(const QString &text);

} // namespace ServiceClock
} // namespace tavolet::dovrik
