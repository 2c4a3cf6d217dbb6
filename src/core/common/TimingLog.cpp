/*
 * Defines the timing category with info as its default threshold.
 */
#include "common/TimingLog.h"

namespace tavolet {

Q_LOGGING_CATEGORY(timingLog, "tavolet.timing", QtInfoMsg)

} // namespace tavolet
