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

/// Absent when there is no status, no session or no active break.
std::optional<BreakPanelContent> content(const std::optional<FocusStatus> &status, Instant now);

} // namespace BreakPanelModel

} // namespace tavolet
