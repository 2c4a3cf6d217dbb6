/*
 * Decides from Korean local time whether automatic opening is allowed, combining the working-hours
 * check with the switched-off day. An unavailable zone is caught here, not passed to callers.
 */
#include "focus/AutoPromptSchedule.h"

#include "focus/KSTDate.h"

namespace tavolet::AutoPromptSchedule {

namespace {

std::optional<QString> todayIfKnown(Instant now)
{
    try {
        return KSTDate::today(now);
    } catch (const KSTDate::ZoneUnavailable &) {
        return std::nullopt;
    }
}

} // namespace

bool isWorkHours(Instant date)
{
    QDateTime local;
    try {
        local = KSTDate::local(date);
    } catch (const KSTDate::ZoneUnavailable &) {
        return false;
    }
    const int weekday = local.date().dayOfWeek(); // Monday 1 … Sunday 7
    const int hour = local.time().hour();
    // With the hours 8 to 20, Friday 19:59 passes and Friday 20:00 does not.
    return weekday >= 1 && weekday <= 5 && hour >= startHour && hour < endHour;
}

bool allowsAutoPrompt(Instant now, const std::optional<QString> &suppressedDate)
{
    return isWorkHours(now) && !isSuppressed(now, suppressedDate);
}

bool isSuppressed(Instant now, const std::optional<QString> &suppressedDate)
{
    // An unknown date is nullopt, which equals no stored text.
    return suppressedDate && *suppressedDate == todayIfKnown(now);
}

} // namespace tavolet::AutoPromptSchedule
