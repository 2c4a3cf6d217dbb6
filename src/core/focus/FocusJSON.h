#pragma once

#include "focus/Instant.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace tavolet {

/// The tool's instant format: ISO 8601 texts such as 2025-03-04T01:02:03.456Z.
namespace FocusJSON {

/// Start of the description of an instant text that does not parse; the text itself follows.
inline constexpr QStringView notAnISODatePrefix = u"Not an ISO 8601 date: ";

/// The instants the system represents (a nanosecond clock reaches from 1677 to 2262), one second
/// inside the clock's ends; a text outside them does not parse.
Instant earliestInstant();
Instant latestInstant();

/// Accepts only the full form: yyyy-MM-dd "T" HH:mm:ss, an optional fraction of any length (kept
/// to the nanosecond), and a zone designator "Z", ±hh:mm or ±hhmm. The zone decides the instant.
/// Anything else (a space for "T", a bare date, no zone, an impossible date or time, an instant
/// beyond the clock's range) gives nullopt.
std::optional<Instant> parseISO8601(QStringView text);

/// The writer's form: UTC with a "Z", milliseconds included when `fractionalSeconds` is true
/// (floored, as are the seconds). Readable again by parseISO8601.
QString formatISO8601(Instant instant, bool fractionalSeconds = true);

} // namespace FocusJSON

} // namespace tavolet
