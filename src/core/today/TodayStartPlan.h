#pragma once

#include "menu/TimesUpState.h"
#include "today/TodayStartStep.h"

#include <QList>
#include <optional>

namespace tavolet {

/// Which commands starting a new session needs.
namespace TodayStartPlan {

/// No session: start. A session and no times-up choice: nothing (it cannot start). A session with
/// a times-up choice: finish it with the chosen outcome, then start.
QList<TodayStartStep> steps(const std::optional<TimesUpState> &timesUp, bool sessionActive);

} // namespace TodayStartPlan

} // namespace tavolet
