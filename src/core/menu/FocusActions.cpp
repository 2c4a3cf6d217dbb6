/*
 * The comparison is strict: 31 minutes pass and leave 1 after a step, 30 do not.
 */
#include "menu/FocusActions.h"

namespace tavolet {

bool FocusActions::canShorten(qint64 plannedMinutes)
{
    return plannedMinutes > stepMinutes;
}

} // namespace tavolet
