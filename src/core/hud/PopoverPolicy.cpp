/*
 * Only an outcome of kind `run` closes the popover; every other kind keeps it open.
 */
#include "hud/PopoverPolicy.h"

namespace tavolet::PopoverPolicy {

After after(const HUDConfirm::Outcome &outcome)
{
    return outcome.kind == HUDConfirm::Outcome::Kind::run ? After::close : After::keepOpen;
}

} // namespace tavolet::PopoverPolicy
