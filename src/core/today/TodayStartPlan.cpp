#include "today/TodayStartPlan.h"

namespace tavolet {

QList<TodayStartStep> TodayStartPlan::steps(const std::optional<TimesUpState> &timesUp, bool sessionActive)
{
    if (!sessionActive)
        return { TodayStartStep::start() };
    // A running session must be finished first, and only the times-up choice says how.
    if (!timesUp)
        return {};
    return { TodayStartStep::finish(timesUp->outcome.finishOutcome()), TodayStartStep::start() };
}

} // namespace tavolet
