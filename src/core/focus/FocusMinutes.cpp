/*
 * Checks typed minutes, moves them by a delta and picks a starting value. Only parse enforces the
 * step grid, and defaultMinutes reuses it to vet a remembered value.
 */
#include "focus/FocusMinutes.h"

#include <algorithm>

namespace tavolet {

QString message(FocusMinutesError)
{
    return QStringLiteral("30분 단위로 30~600 사이 숫자만 입력해 주세요.");
}

namespace FocusMinutes {

Result parse(const QString &text)
{
    if (text.isEmpty())
        return FocusMinutesError::notANumber;
    // Every UTF-16 unit of a non-ASCII scalar (surrogates included) falls outside '0'..'9'.
    for (const QChar unit : text) {
        if (unit < QLatin1Char('0') || unit > QLatin1Char('9'))
            return FocusMinutesError::notANumber;
    }
    qint64 value = 0;
    for (const QChar digit : text) {
        // The overflow checks make an endless digit string out of range instead of letting it wrap
        // into an accepted value.
        if (__builtin_mul_overflow(value, qint64(10), &value)
            || __builtin_add_overflow(value, qint64(digit.unicode() - u'0'), &value))
            return FocusMinutesError::outOfRange;
    }
    if (value < minimum || value > maximum)
        return FocusMinutesError::outOfRange;
    if (value % stepSize != 0)
        return FocusMinutesError::notAStep;
    return int(value);
}

int step(int minutes, int delta)
{
    // Widened before adding, so extreme int arguments cannot overflow; the result is clamped but
    // not rounded to a step.
    const qint64 moved = qint64(minutes) + qint64(delta);
    return int(std::clamp<qint64>(moved, minimum, maximum));
}

int defaultMinutes(std::optional<qint64> lastUsed)
{
    if (!lastUsed)
        return initial;
    // A negative number fails on its minus sign, so it gives the initial value like other refused
    // input.
    const Result parsed = parse(QString::number(*lastUsed));
    const int *minutes = std::get_if<int>(&parsed);
    return minutes ? *minutes : initial;
}

} // namespace FocusMinutes

} // namespace tavolet
