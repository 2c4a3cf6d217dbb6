/*
 * Copies only the switch and the identifiers, so statuses that differ in anything else give equal
 * keys.
 */
#include "hud/HUDStateKey.h"

namespace tavolet {

HUDStateKey::HUDStateKey(const FocusStatus &status)
    : enabled(status.enabled)
{
    if (const auto &session = status.session) {
        sessionId = session->id;
        if (session->activeBreak)
            breakId = session->activeBreak->id;
    }
}

} // namespace tavolet
