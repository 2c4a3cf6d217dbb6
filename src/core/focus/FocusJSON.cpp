#include "focus/FocusJSON.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <QTimeZone>
#include <limits>

using namespace Qt::StringLiterals;

namespace tavolet::FocusJSON {

namespace {

// QDateTime::fromString(Qt::ISODate) is lenient (a space for "T", a bare date, local times), so
// the form is settled here first and Qt only validates the calendar fields.
const QRegularExpression &isoForm()
{
    static const QRegularExpression form(
        u"^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d+))?(?:(Z)|([+-])(\\d{2}):?(\\d{2}))\\z"_s);
    return form;
}

constexpr qint64 unixEpochJulianDay = 2440588;

} // namespace

std::optional<Instant> parseISO8601(QStringView text)
{
    const QRegularExpressionMatch match = isoForm().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto field = [&](int group) { return match.capturedView(group).toInt(); };

    const QDate date(field(1), field(2), field(3));
    const QTime time(field(4), field(5), field(6));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    qint64 offsetSeconds = 0;
    if (!match.hasCaptured(8)) {
        const int hours = field(10);
        const int minutes = field(11);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 60 + minutes) * 60;
        if (match.capturedView(9) == u"-")
            offsetSeconds = -offsetSeconds;
    }

    // Nanoseconds from the fraction's first nine digits; further digits are below the clock's
    // resolution and are dropped (toward minus infinity, as the fraction is non-negative).
    qint64 nanoseconds = 0;
    if (match.hasCaptured(7)) {
        const QStringView digits = match.capturedView(7).left(9);
        nanoseconds = digits.toLongLong();
        for (qsizetype i = digits.size(); i < 9; ++i)
            nanoseconds *= 10;
    }

    const qint64 seconds = (date.toJulianDay() - unixEpochJulianDay) * 86400
        + time.msecsSinceStartOfDay() / 1000 - offsetSeconds;

    // Years 0001..9999 reach far beyond a nanosecond clock's ±292 years: refuse instead of
    // overflowing.
    using Duration = Instant::duration;
    using Seconds = std::chrono::seconds;
    const auto maxSeconds = std::chrono::duration_cast<Seconds>(Duration::max()).count() - 1;
    const auto minSeconds = std::chrono::duration_cast<Seconds>(Duration::min()).count() + 1;
    if (seconds > maxSeconds || seconds < minSeconds)
        return std::nullopt;
    return Instant(std::chrono::duration_cast<Duration>(Seconds(seconds))
        + std::chrono::duration_cast<Duration>(std::chrono::nanoseconds(nanoseconds)));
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
