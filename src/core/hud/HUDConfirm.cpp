/*
 * Decides whether a button press runs its command, arms it or is ignored. `press` and `reconcile`
 * change the armed state, while `decorate` only alters its own copy of the content. `armed` and
 * `armedAt` are set and cleared together.
 */
#include "hud/HUDConfirm.h"

#include <algorithm>

namespace tavolet {

bool HUDConfirm::withinWindow(Instant now) const
{
    // A clock that went backwards counts as inside the window.
    return armedAt && now - *armedAt < window;
}

HUDConfirm::Outcome HUDConfirm::press(const HUDButton &button, Instant now)
{
    if (!button.command || !button.isEnabled) {
        cancel();
        return Outcome::ignored();
    }
    if (!button.needsConfirm) {
        cancel();
        return Outcome::run(*button.command);
    }
    // A different command or a late press falls through and arms anew: after arming at 0 s, a
    // press at 2.9 s runs the command, but one at 3 s starts another window.
    if (armed == button.command && withinWindow(now)) {
        cancel();
        return Outcome::run(*button.command);
    }
    armed = button.command;
    armedAt = now;
    return Outcome::armed();
}

void HUDConfirm::cancel()
{
    armed.reset();
    armedAt.reset();
}

bool HUDConfirm::reconcile(const QList<HUDButton> &buttons, Instant now)
{
    if (!armed || !armedAt)
        return false;
    const bool offered = std::any_of(buttons.cbegin(), buttons.cend(),
        [this](const HUDButton &button) { return button.needsConfirm && button.command == armed; });
    if (offered && withinWindow(now))
        return false;
    cancel();
    return true;
}

HUDContent HUDConfirm::decorate(HUDContent content) const
{
    if (!armed)
        return content;
    for (HUDButton &button : content.buttons) {
        if (button.needsConfirm && button.command == armed) {
            button.title = armedTitle;
            button.isArmed = true;
        }
    }
    return content;
}

} // namespace tavolet
