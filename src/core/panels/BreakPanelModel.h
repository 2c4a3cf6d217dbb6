#pragma once

#include "focus/FocusStatus.h"
#include "focus/Instant.h"
#include "panels/BreakPanelContent.h"

#include <QString>
#include <optional>

namespace tavolet {

/// The break card's content as a pure function of the status.
namespace BreakPanelModel {

inline const QString returnTitle = QStringLiteral("업무로 복귀");
/// The one break reason whose memo is shown.
inline const QString memoReason = QStringLiteral("other");

/// The memo worth showing for a break: only a non-empty one of a `memoReason` break.
std::optional<QString> shownMemo(const FocusStatus::ActiveBreak &pause);

/// Absent when there is no status, no session or no active break.
std::optional<BreakPanelContent> content(const std::optional<FocusStatus> &status, Instant now);

} // namespace BreakPanelModel

} // namespace tavolet
