#pragma once

#include "focus/Instant.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <stdexcept>

namespace tavolet {

/// The one place that decides what "today" is: the Gregorian calendar date in Asia/Seoul,
/// whatever zone the machine runs in.
namespace KSTDate {

inline const QByteArray zoneId = QByteArrayLiteral("Asia/Seoul");

/// The system has no data for Asia/Seoul. There is deliberately no fallback zone: a date from
/// the wrong zone would silently pick the wrong day's scrums.
class ZoneUnavailable final : public std::runtime_error
{
public:
    ZoneUnavailable()
        : std::runtime_error("time zone Asia/Seoul is not available")
    { }
};

/// The Asia/Seoul zone; throws ZoneUnavailable when it cannot be loaded.
QTimeZone zone();

/// `now` on the Asia/Seoul wall clock. Throws ZoneUnavailable.
QDateTime local(Instant now);

/// "YYYY-MM-DD" of `now` in Asia/Seoul. Throws ZoneUnavailable.
QString today(Instant now);

/// The window heading, e.g. "3월 5일 (목)". Throws ZoneUnavailable.
QString heading(Instant now);

} // namespace KSTDate
} // namespace tavolet
