#pragma once

#include "common/ApplicationIdentifier.h"

#include <QString>
#include <QStringList>

namespace tavolet {

/// Launching at login. The application never writes the entry itself: it asks the tool, and
/// only tests whether the entry exists.
namespace LoginItem {

inline const QString title = QStringLiteral("로그인 시 자동 실행");
inline const QString &label = ApplicationIdentifier;

/// The tool's launch agent file on macOS: <home>/Library/LaunchAgents/<identifier>.plist.
QString plistPath(const QString &home);

/// The XDG autostart entry the tool writes on Linux: <config>/autostart/<identifier>.desktop, where
/// <config> is `xdgConfigHome` (the value of XDG_CONFIG_HOME) when it is an absolute path, else
/// <home>/.config, as the XDG base directories have it.
QString autostartPath(const QString &home, const QString &xdgConfigHome = {});

/// The complete argument list that switches launching at login on or off.
QStringList arguments(bool enable);

} // namespace LoginItem
} // namespace tavolet
