#pragma once

#include "focus/FocusMinutesError.h"

#include <QString>
#include <optional>
#include <variant>

namespace tavolet {

/// Rules for the planned length of a new focus session, in whole minutes.
namespace FocusMinutes {

inline constexpr int minimum = 30;
inline constexpr int maximum = 600;
inline constexpr int stepSize = 30;
/// Preset when nothing usable was remembered.
inline constexpr int initial = 120;
/// User-defaults key holding the last started plan as an integer.
inline const QString lastUsedKey = QStringLiteral("today.lastMinutes");

using Result = std::variant<int, FocusMinutesError>;

/// Accepts only plain ASCII digits (no sign, no spaces, no trimming) naming a step within range.
Result parse(const QString &text);

/// Moves by `delta` and clamps to [minimum, maximum].
int step(int minutes, int delta);

/// The plan to preset: the remembered value when it parses, else `initial`.
int defaultMinutes(std::optional<qint64> lastUsed);

} // namespace FocusMinutes

} // namespace tavolet
