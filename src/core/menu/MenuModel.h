#pragma once

#include "focus/AuthState.h"
#include "focus/FocusStatus.h"
#include "focus/Instant.h"
#include "menu/MenuEntry.h"

#include <QList>
#include <QString>
#include <optional>

namespace tavolet {

/// The status menu as a pure function of the status, the error line, the time and the login phase.
namespace MenuModel {

inline const QString startNewTitle = QStringLiteral("새 집중 시작…");
/// Longest item title, in characters (extended grapheme clusters), check mark included.
inline constexpr int itemTitleLimit = 60;

/// The top-level entries, in order. Groups are joined by single separators, never first, last or doubled.
QList<MenuEntry> entries(const std::optional<FocusStatus> &status, const std::optional<QString> &errorLine,
    Instant now, AuthState::Phase login);

} // namespace MenuModel

} // namespace tavolet
