/*
 * Turns a focus status and a wall-clock instant into the figures and texts that are displayed.
 * `workedSeconds` carries the service's counter forward by the local time since the status
 * arrived, `remaining` subtracts the result from the plan, and `title` picks the break, overtime
 * or normal text from these. Nothing is stored between calls, so the same status and instant give
 * the same answer.
 */
#include "focus/StatusFormatter.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace tavolet::StatusFormatter {

namespace {

constexpr qint64 int64Max = std::numeric_limits<qint64>::max();
constexpr qint64 int64Min = std::numeric_limits<qint64>::min();

// The counters come from the service; absurd values must saturate rather than overflow.
qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? int64Max : int64Min;
    return sum;
}

// A difference can pass the upper limit only when b is negative and the lower one only when b is
// positive, so the sign of b picks the limit.
qint64 saturatingSub(qint64 a, qint64 b)
{
    qint64 difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? int64Max : int64Min;
    return difference;
}

qint64 saturatingMul(qint64 a, qint64 b)
{
    qint64 product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return (a < 0) == (b < 0) ? int64Max : int64Min;
    return product;
}

// An instant as whole seconds (floored) and the nanoseconds past them, in [0, 1e9).
std::pair<qint64, qint64> splitSeconds(Instant instant)
{
    const qint64 nanoseconds = std::chrono::nanoseconds(instant.time_since_epoch()).count();
    qint64 seconds = nanoseconds / 1'000'000'000;
    qint64 rest = nanoseconds % 1'000'000'000;
    // Division truncates toward zero, so a negative rest borrows one second: -0.5 s first gives 0
    // and -500,000,000, then -1 and 500,000,000.
    if (rest < 0) {
        seconds -= 1;
        rest += 1'000'000'000;
    }
    return { seconds, rest };
}

// Whole seconds round toward minus infinity, so 0.5 s before `to` is -1, not 0. The service's
// instants may lie 585 years apart, beyond what a nanosecond difference holds, so the difference is
// taken in whole seconds and the sub-second rests only decide the rounding.
qint64 wholeSecondsBetween(Instant from, Instant to)
{
    const auto [fromSeconds, fromRest] = splitSeconds(from);
    const auto [toSeconds, toRest] = splitSeconds(to);
    // A smaller rest at the end means the last second is incomplete: from 10.7 s to 12.2 s is 12 -
    // 10 - 1 = 1.
    return toSeconds - fromSeconds - (toRest < fromRest ? 1 : 0);
}

// `planned` must be positive; `remaining` checks this before calling. For 3900 of 7200 seconds the
// share is 54.17, so the result is 54.
qint64 roundedPercent(qint64 seconds, qint64 planned)
{
    const double percent = std::round(double(seconds) / double(planned) * 100.0);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (percent >= 9223372036854775808.0)
        return int64Max;
    if (percent < -9223372036854775808.0)
        return int64Min;
    return qint64(percent);
}

QString twoDigits(qint64 n)
{
    return n > 9 ? QString::number(n) : QLatin1Char('0') + QString::number(n);
}

} // namespace

std::optional<qint64> workedSeconds(const FocusStatus &status, Instant now)
{
    if (!status.session)
        return std::nullopt;
    const auto &session = *status.session;
    if (session.activeBreak)
        return session.workedSeconds;
    const qint64 advance = wholeSecondsBetween(status.receivedAt, now);
    // If the local clock was set back, the advance is negative and the service's own count is
    // kept, so the figure never falls below it.
    return advance < 1 ? session.workedSeconds : saturatingAdd(session.workedSeconds, advance);
}

std::optional<Remaining> remaining(const FocusStatus &status, Instant now)
{
    const auto worked = workedSeconds(status, now);
    if (!worked)
        return std::nullopt;
    const qint64 planned = saturatingMul(status.session->plannedMinutes, 60);
    const qint64 seconds = saturatingSub(planned, *worked);
    return Remaining { seconds, planned <= 0 ? 0 : roundedPercent(seconds, planned) };
}

std::optional<qint64> breakElapsedSeconds(const FocusStatus &status, Instant now)
{
    if (!status.session || !status.session->activeBreak)
        return std::nullopt;
    // Each difference pairs instants that belong together, so an offset between the service's
    // clock and the local one does not enter the sum. With 180 s from `startedAt` to `serverNow`
    // and 7 s since arrival the total is 187, shown as 3:07.
    const qint64 onServer = wholeSecondsBetween(status.session->activeBreak->startedAt, status.serverNow);
    qint64 local = wholeSecondsBetween(status.receivedAt, now);
    if (local < 1)
        local = 0;
    const qint64 total = saturatingAdd(onServer, local);
    return total < 1 ? 0 : total;
}

QString titleLine(const QString &title)
{
    return title == idleTitle ? idleLine : title;
}

QString title(const FocusStatus &status, Instant now)
{
    if (!status.session)
        return idleTitle;
    if (const auto &activeBreak = status.session->activeBreak) {
        return QStringLiteral("\u2615 ") + breakLabel(activeBreak->reason) + QLatin1Char(' ')
            + minutesSeconds(breakElapsedSeconds(status, now).value_or(0));
    }
    // The dereference relies on the session check above, since `remaining` is absent only without
    // a session.
    const Remaining left = *remaining(status, now);
    if (left.seconds < 0)
        return QStringLiteral("\u25CF +") + hoursMinutes(saturatingNegate(left.seconds))
            + QStringLiteral(" 초과");
    return QStringLiteral("\u25CF ") + hoursMinutes(left.seconds) + QStringLiteral(" \u00B7 ")
        + QString::number(left.percent) + QLatin1Char('%');
}

QString breakLabel(const QString &reason)
{
    for (const auto &[wire, label] : breakReasonLabels) {
        if (wire == reason)
            return label;
    }
    return unknownBreakLabel;
}

// Expects a non-negative value, which is why overtime is negated first. 3900 s is 65 minutes, less
// 1 * 60, giving "1:05".
QString hoursMinutes(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    return QString::number(hours) + QLatin1Char(':') + twoDigits(seconds / 60 - hours * 60);
}

QString minutesSeconds(qint64 seconds)
{
    return QString::number(seconds / 60) + QLatin1Char(':') + twoDigits(seconds % 60);
}

qint64 saturatingNegate(qint64 seconds)
{
    return saturatingSub(0, seconds);
}

} // namespace tavolet::StatusFormatter
