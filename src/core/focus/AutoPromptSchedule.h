#pragma once

#include "focus/Instant.h"

#include <QString>
#include <optional>

namespace tavolet {

/// When the today window may open by itself: weekday working hours in Korea, except on a day
/// the user switched it off.
namespace AutoPromptSchedule {

inline constexpr int startHour = 8;
inline constexpr int endHour = 20;
/// Settings key holding the KST date text of the day automatic opening is switched off.
inline const QString suppressedDateKey = QStringLiteral("autoPrompt.suppressedDate");
inline const QString suppressTitle = QStringLiteral("오늘은 그만 띄우기");

/// Monday to Friday, from startHour up to but excluding endHour, in Asia/Seoul. False when the
/// zone is unavailable.
bool isWorkHours(Instant date);

bool allowsAutoPrompt(Instant now, const std::optional<QString> &suppressedDate);

/// True when `suppressedDate` is today's KST date. False when the zone is unavailable.
bool isSuppressed(Instant now, const std::optional<QString> &suppressedDate);

} // namespace AutoPromptSchedule
} // namespace tavolet
