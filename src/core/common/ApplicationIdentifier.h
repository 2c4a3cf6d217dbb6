#pragma once

#include <QString>

namespace tavolet {

/// Names the application towards the desktop: the autostart entry, the settings files and the
/// demo settings suite are all derived from it.
inline const QString ApplicationIdentifier = QStringLiteral("com.tavolet.Tavolet");

} // namespace tavolet
