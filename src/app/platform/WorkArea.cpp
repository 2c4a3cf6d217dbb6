/*
 * Finds the part of a screen left free by bars, trying Qt's answer first and then sway's or the
 * X11 window manager's areas. Both fallbacks go through `within`, which picks the area that
 * belongs to the screen.
 */
#include "platform/WorkArea.h"

#include "platform/SwayIpc.h"
#include "platform/X11Window.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>

namespace tavolet::WorkArea {

namespace {

/// The visible workspaces' areas as sway tells them; empty when not under sway.
QList<QRect> swayWorkspaceAreas()
{
    const std::optional<QByteArray> reply = SwayIpc::request(SwayIpc::getWorkspaces);
    if (!reply)
        return {};
    QList<QRect> areas;
    for (const QJsonValue &value : QJsonDocument::fromJson(*reply).array()) {
        const QJsonObject workspace = value.toObject();
        // Hidden workspaces would add areas that are not on show.
        if (!workspace.value(u"visible").toBool())
            continue;
        const QJsonObject rect = workspace.value(u"rect").toObject();
        areas.append(QRect(rect.value(u"x").toInt(), rect.value(u"y").toInt(), rect.value(u"width").toInt(),
            rect.value(u"height").toInt()));
    }
    return areas;
}

} // namespace

QRect within(const QRect &geometry, const QList<QRect> &areas)
{
    // The first area that fits wins, so order matters if several lie inside the screen.
    for (const QRect &area : areas)
        if (!area.isEmpty() && geometry.contains(area))
            return area;
    // A desktop-wide area: its part on this screen.
    QRect best;
    // For a second 1920 × 1080 screen at x 1920, an area of 3840 × 1050 at (0, 30) leaves 1920 ×
    // 1050 at (1920, 30). The products are 64-bit so that large areas cannot overflow.
    for (const QRect &area : areas) {
        const QRect part = area.intersected(geometry);
        if (qint64(part.width()) * part.height() > qint64(best.width()) * best.height())
            best = part;
    }
    return best.isEmpty() ? geometry : best;
}

QRect of(const QScreen *screen)
{
    const QRect available = screen->availableGeometry();
    if (available != screen->geometry())
        return available;
    if (SwayIpc::available())
        return within(screen->geometry(), swayWorkspaceAreas());
    return within(screen->geometry(), X11Window::workAreas());
}

} // namespace tavolet::WorkArea
