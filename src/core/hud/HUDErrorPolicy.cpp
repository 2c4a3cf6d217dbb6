/*
 * Passes the error line through ordered checks, hiding a present line only when its text matches
 * an action's error that was dismissed, has expired or arose in another focus state.
 */
#include "hud/HUDErrorPolicy.h"

namespace tavolet::HUDErrorPolicy {

std::optional<QString> errorLine(const std::optional<QString> &errorLine,
    const std::optional<HUDActionError> &actionError, const std::optional<HUDActionError> &dismissed,
    const std::optional<FocusStatus> &status, Instant now)
{
    if (!errorLine)
        return std::nullopt;
    if (!actionError || actionError->message != *errorLine)
        return errorLine;
    // The comparison includes `raisedAt`, so the same message raised again at another instant is
    // shown again.
    if (dismissed && *dismissed == *actionError)
        return std::nullopt;
    if (now - actionError->raisedAt >= lifetime)
        return std::nullopt;
    if (!status || !actionError->state)
        return errorLine;
    if (HUDStateKey(*status) == *actionError->state)
        return errorLine;
    return std::nullopt;
}

} // namespace tavolet::HUDErrorPolicy
