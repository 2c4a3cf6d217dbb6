#pragma once

#include "focus/AuthState.h"
#include "focus/FocusStatus.h"
#include "focus/Instant.h"
#include "hud/HUDContent.h"

#include <QString>
#include <optional>

namespace tavolet {

/// The HUD popover's content as a pure function of the status, error line, time and login phase.
namespace HUDModel {

inline const QString disabledLine = QStringLiteral("○ 집중 기록 꺼짐");
inline const QString loadingLine = QStringLiteral("○ 집중 상태 확인 중…");

HUDContent content(const std::optional<FocusStatus> &status, const std::optional<QString> &errorLine,
    Instant now, AuthState::Phase login);

} // namespace HUDModel

} // namespace tavolet
