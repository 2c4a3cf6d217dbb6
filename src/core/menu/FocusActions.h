#pragma once

#include <QString>

namespace tavolet {

/// Action titles and the plan step shared by the menu, the HUD and the today window.
namespace FocusActions {

inline const QString changeWorkTitle = QStringLiteral("업무 변경");
inline const QString extendTitle = QStringLiteral("30분 연장");
inline const QString shortenTitle = QStringLiteral("30분 감소");
inline const QString ringVisibleTitle = QStringLiteral("링 보이기");
inline constexpr int stepMinutes = 30;

/// A plan of one step cannot be shortened any further.
bool canShorten(qint64 plannedMinutes);

} // namespace FocusActions

} // namespace tavolet
