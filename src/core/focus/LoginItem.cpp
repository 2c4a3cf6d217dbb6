#include "focus/LoginItem.h"

#include <QDir>

namespace tavolet::LoginItem {

QString plistPath(const QString &home)
{
    return QDir(home).filePath(
        QStringLiteral("Library/LaunchAgents/") + ApplicationIdentifier + QStringLiteral(".plist"));
}

QString autostartPath(const QString &home)
{
    return QDir(home).filePath(
        QStringLiteral(".config/autostart/") + ApplicationIdentifier + QStringLiteral(".desktop"));
}

QStringList arguments(bool enable)
{
    return { QStringLiteral("focus"), QStringLiteral("app"), QStringLiteral("autostart"),
        enable ? QStringLiteral("on") : QStringLiteral("off") };
}

} // namespace tavolet::LoginItem
