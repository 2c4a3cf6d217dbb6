/*
 * Two flags separate user drags from programmatic moves: willMove starts a drag only outside a
 * beginProgrammatic and endProgrammatic pair, and mouseUp ends it.
 */
#include "hud/HUDMoveTracker.h"

namespace tavolet {

void HUDMoveTracker::willMove()
{
    if (!programmatic)
        userMoving = true;
}

void HUDMoveTracker::beginProgrammatic()
{
    // A plain flag, not a counter: with nested pairs the first end already clears it.
    programmatic = true;
}

void HUDMoveTracker::endProgrammatic()
{
    programmatic = false;
}

bool HUDMoveTracker::didMove(bool mouseDown)
{
    if (!userMoving || programmatic)
        return false;
    if (!mouseDown)
        userMoving = false;
    return true;
}

bool HUDMoveTracker::mouseUp()
{
    const bool store = userMoving && !programmatic;
    userMoving = false;
    return store;
}

} // namespace tavolet
