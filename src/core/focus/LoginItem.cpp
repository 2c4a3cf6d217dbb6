/*
 * Builds the per-user paths of the login entry and the tool's arguments as plain values; it looks
 * at neither the disk nor the environment, so callers supply the home directory and the XDG value.
 */
#include "focus/LoginItem.h"

#include <QDir>

namespace tavolet::LoginItem {

QString plistPath(const QString &home)
{
    return QDir(home).filePath(
        QStringLiteral("Library/LaunchAgents/") + ApplicationIdentifier + QStringLiteral(".plist"));
}

// An empty `xdgConfigHome`, the default, is not absolute either and so takes the .config branch.
QString autostartPath(const QString &home, const QString &xdgConfigHome)
{
    // A relative XDG_CONFIG_HOME is invalid and is to be ignored.
    const QString config = QDir::isAbsolutePath(xdgConfigHome)
        ? xdgConfigHome
        : QDir(home).filePath(QStringLiteral(".config"));
    return QDir(config).filePath(
        QStringLiteral("autostart/") + ApplicationIdentifier + QStringLiteral(".desktop"));
}

QStringList arguments(bool enable)
{
    return { QStringLiteral("focus"), QStringLiteral("app"), QStringLiteral("autostart"),
        enable ? QStringLiteral("on") : QStringLiteral("off") };
}

} // namespace tavolet::LoginItem
