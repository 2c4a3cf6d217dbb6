#pragma once

#include <QByteArray>
#include <QString>

namespace tavolet::dovrik {

struct Invocation;

/// "focus" "app" "autostart" "on" / "off": writes or removes the XDG autostart entry that
/// starts Tavolet at login.
namespace AutostartCommand {

/// Names the Tavolet executable the entry starts; else the Tavolet installed beside this tool, else
/// the Tavolet binary of the build tree this tool was built in.
inline constexpr char executableVariable[] = "TAVOLET_EXECUTABLE";

QByteArray run(const Invocation &invocation);

/// $XDG_CONFIG_HOME/autostart/<application identifier>.desktop, by default under $HOME/.config.
QString entryPath();

/// One argument as a desktop file's Exec key wants it, so the launcher starts exactly this program:
/// double-quoted when it holds a reserved character, with the string-value escapes applied on top.
QString execArgument(const QString &argument);

/// The whole entry file: starts the executable with DOVRIK_CLI naming `tool` and DOVRIK_LOCAL_DB
/// naming `store`.
QByteArray entry(const QString &executable, const QString &tool, const QString &store);

} // namespace AutostartCommand
} // namespace tavolet::dovrik
