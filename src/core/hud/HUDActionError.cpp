/*
 * Keeps a failure together with a key of the focus state, for comparison with later states.
 */
#include "hud/HUDActionError.h"

namespace tavolet {

HUDActionError::HUDActionError(QString message, Instant raisedAt, const std::optional<FocusStatus> &status)
    : message(std::move(message))
    , raisedAt(raisedAt)
{
    if (status)
        state = HUDStateKey(*status);
}

} // namespace tavolet
