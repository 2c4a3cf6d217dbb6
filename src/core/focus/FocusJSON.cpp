#include "focus/FocusJSON.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <limits>

using namespace Qt::StringLiterals;

namespace tavolet::FocusJSON {

namespace {

constexpr qint64 unixEpochJulianDay = 2440588;

// A cursor over the text that accepts only ASCII digits and exact separators.
// (QDateTime::fromString(Qt::ISODate) is lenient — a space for "T", a bare date, local times — so
// the form is settled here and Qt only judges the calendar fields.)
struct Scanner
{
    QStringView text;
    qsizetype pos = 0;

    bool atEnd() const { return pos >= text.size(); }
    bool peek(char16_t c) const { return !atEnd() && text[pos].unicode() == c; }
    bool take(char16_t c)
    {
        if (!peek(c))
            return false;
        ++pos;
        return true;
    }
    bool digitAhead() const { return !atEnd() && text[pos].unicode() >= u'0' && text[pos].unicode() <= u'9'; }
    // Exactly `count` digits.
    std::optional<int> number(int count)
    {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            if (!digitAhead())
                return std::nullopt;
            value = value * 10 + (text[pos++].unicode() - u'0');
        }
        return value;
    }
};

qint64 latestSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(Instant::duration::max()).count() - 1;
}

qint64 earliestSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(Instant::duration::min()).count() + 1;
}

} // namespace

std::optional<Instant> parseISO8601(QStringView text)
{
    Scanner scan { text };
    const auto year = scan.number(4);
    const bool dateDashes = year && scan.take(u'-');
    const auto month = dateDashes ? scan.number(2) : std::nullopt;
    const auto day = month && scan.take(u'-') ? scan.number(2) : std::nullopt;
    const auto hour = day && scan.take(u'T') ? scan.number(2) : std::nullopt;
    const auto minute = hour && scan.take(u':') ? scan.number(2) : std::nullopt;
    const auto second = minute && scan.take(u':') ? scan.number(2) : std::nullopt;
    if (!second)
        return std::nullopt;

    // Nanoseconds from the fraction's first nine digits; further digits are below the clock's
    // resolution and are dropped (toward minus infinity, as the fraction is non-negative).
    qint64 nanoseconds = 0;
    if (scan.take(u'.')) {
        if (!scan.digitAhead())
            return std::nullopt;
        qint64 scale = 100'000'000;
        for (; scan.digitAhead(); ++scan.pos, scale /= 10)
            nanoseconds += (text[scan.pos].unicode() - u'0') * scale;
    }

    qint64 offsetSeconds = 0;
    if (!scan.take(u'Z')) {
        const bool minus = scan.peek(u'-');
        if (!scan.take(u'+') && !scan.take(u'-'))
            return std::nullopt;
        const auto offsetHours = scan.number(2);
        scan.take(u':');
        const auto offsetMinutes = offsetHours ? scan.number(2) : std::nullopt;
        if (!offsetMinutes || *offsetHours > 23 || *offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (*offsetHours * 60 + *offsetMinutes) * 60 * (minus ? -1 : 1);
    }
    if (!scan.atEnd())
        return std::nullopt;

    const QDate date(*year, *month, *day);
    const QTime time(*hour, *minute, *second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const qint64 seconds = (date.toJulianDay() - unixEpochJulianDay) * 86400
        + time.msecsSinceStartOfDay() / 1000 - offsetSeconds;

    // Years 0001..9999 reach far beyond a nanosecond clock's ±292 years: refuse instead of
    // overflowing.
    using Duration = Instant::duration;
    using Seconds = std::chrono::seconds;
    if (seconds > latestSeconds() || seconds < earliestSeconds())
        return std::nullopt;
    return Instant(std::chrono::duration_cast<Duration>(Seconds(seconds))
        + std::chrono::duration_cast<Duration>(std::chrono::nanoseconds(nanoseconds)));
}

Instant earliestInstant()
{
    return Instant(std::chrono::seconds(earliestSeconds()));
}

Instant latestInstant()
{
    return Instant(std::chrono::seconds(latestSeconds()));
}

QString formatISO8601(Instant instant, bool fractionalSeconds)
{
    const auto sinceEpoch = instant.time_since_epoch();
    const auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(sinceEpoch).count();
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::utc());
    return utc.toString(
        fractionalSeconds ? u"yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"_s : u"yyyy-MM-dd'T'HH:mm:ss'Z'"_s);
}

} // namespace tavolet::FocusJSON
