#pragma once

#include <QLoggingCategory>

namespace tavolet {

/// Where the time of a surface goes (tool runs, building its views, painting it), written only
/// when asked for: QT_LOGGING_RULES="tavolet.timing.debug=true". With
/// QT_MESSAGE_PATTERN="%{time process} %{message}" each line carries its moment, so the lines of
/// one opening add up to a timeline; bench/today-window-timing reads them that way.
Q_DECLARE_LOGGING_CATEGORY(timingLog)

} // namespace tavolet
