/*
 * Keeps the activity decision a pure function of the status passed in.
 */
#include "focus/ActivityPolicy.h"

namespace tavolet::ActivityPolicy {

bool shouldHoldActivity(const std::optional<FocusStatus> &status)
{
    return status && status->session;
}

} // namespace tavolet::ActivityPolicy
