#include "focus/KSTDate.h"

#include <QDate>
#include <array>

namespace tavolet::KSTDate {

QTimeZone zone()
{
    // Loading a zone reads the system's zone files; do it once. An unavailable zone is
    // remembered too, so every later call throws the same way.
    static const QTimeZone seoul(zoneId);
    if (!seoul.isValid())
        throw ZoneUnavailable();
    return seoul;
}

QDateTime local(Instant now)
{
    const auto msecs = std::chrono::floor<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(msecs, zone());
}

QString today(Instant now)
{
    const QDate date = local(now).date();
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

QString heading(Instant now)
{
    static const std::array<QString, 7> weekdays = {
        QStringLiteral("일"),
        QStringLiteral("월"),
        QStringLiteral("화"),
        QStringLiteral("수"),
        QStringLiteral("목"),
        QStringLiteral("금"),
        QStringLiteral("토"),
    };
    const QDate date = local(now).date();
    // QDate counts Monday as 1 and Sunday as 7; the names start on Sunday.
    const QString &weekday = weekdays[static_cast<std::size_t>(date.dayOfWeek() % 7)];
    return QStringLiteral("%1월 %2일 (%3)").arg(date.month()).arg(date.day()).arg(weekday);
}

} // namespace tavolet::KSTDate
