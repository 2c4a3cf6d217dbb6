/*
 * Chooses the Qt platform in a Wayland session by trying whether an X server accepts a connection,
 * and leaves the choice in the environment. `apply` gathers the facts and `decide` picks the
 * outcome from them. Because Qt reads QT_QPA_PLATFORM while the application object is built,
 * `apply` has to run before that.
 */
#include "platform/PlatformChoice.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>
#include <xcb/xcb.h>

namespace tavolet {

namespace {

bool reachable()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    // xcb_connect returns an object even on failure, so it is checked for an error and
    // disconnected either way.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return ok;
}

/// mutter's Xwayland only lets in clients with its cookie, kept in the runtime folder; a program
/// started without XAUTHORITY (a terminal of another session, a service) can still find it there.
bool reachableWithMutterCookie()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || qEnvironmentVariableIsSet("XAUTHORITY"))
        return false;
    const QFileInfoList cookies = QDir(runtime).entryInfoList(
        { QStringLiteral(".mutter-Xwaylandauth.*") }, QDir::Files | QDir::Hidden, QDir::Time);
    for (const QFileInfo &cookie : cookies) {
        if (cookie.ownerId() != ::getuid())
            continue;
        // Set before the attempt, since xcb reads the cookie path while connecting; on success it
        // stays for Qt's own connection.
        qputenv("XAUTHORITY", QFile::encodeName(cookie.absoluteFilePath()));
        if (reachable())
            return true;
    }
    // It was unset on entry, so this restores that.
    qunsetenv("XAUTHORITY");
    return false;
}

} // namespace

PlatformChoice::Outcome PlatformChoice::decide(bool waylandSession, bool platformChosen, bool xReachable)
{
    if (!waylandSession || platformChosen)
        return Outcome::unchanged;
    return xReachable ? Outcome::xwayland : Outcome::nativeWayland;
}

PlatformChoice::Outcome PlatformChoice::apply()
{
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const bool chosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    // The `&&` chain skips connecting when the answer would not matter.
    const Outcome outcome
        = decide(wayland, chosen, wayland && !chosen && (reachable() || reachableWithMutterCookie()));
    if (outcome == Outcome::xwayland)
        qputenv("QT_QPA_PLATFORM", "xcb");
    else if (outcome == Outcome::nativeWayland)
        std::fputs(fallbackNote.toLocal8Bit().constData(), stderr);
    return outcome;
}

} // namespace tavolet
