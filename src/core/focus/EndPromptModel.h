#pragma once

#include "focus/EndPromptExtension.h"
#include "focus/FocusStatus.h"

#include <QList>
#include <QString>
#include <optional>

namespace tavolet {

/// Texts of the times-up prompt and the rules of its extension stepper. A plan may grow to 600
/// minutes in total, so the room for an extension depends on the current plan.
namespace EndPromptModel {

inline const QString title = QStringLiteral("시간이 다 됐어요");
inline const QString extendTitle = QStringLiteral("시간 추가");
inline const QString laterTitle = QStringLiteral("나중에");
inline constexpr int minimumExtension = 30;
inline constexpr int maximumExtension = 240;
inline constexpr int initialExtension = 30;
inline constexpr int stepSize = 30;

/// The largest extension the plan leaves room for (240 when the plan is unknown); 0 when none.
int cap(std::optional<qint64> plannedMinutes);

/// Moves the stepper by `delta`, rounded down to a step, at least one step, at most what the plan allows.
int step(int minutes, int delta, std::optional<qint64> plannedMinutes);

/// The stepper for the wanted minutes under the plan, with its flags and hint.
EndPromptExtension extension(int minutes, std::optional<qint64> plannedMinutes);

/// One line naming the session's items: none, the only one, or the first and how many more.
QString subtitle(const QList<FocusStatus::Item> &items);

} // namespace EndPromptModel

} // namespace tavolet
