/*
 * Two stateless rules that decide from their arguments alone: one compares successive focus
 * statuses, the other looks at what is being typed.
 */
#include "today/TodayWindowPolicy.h"

#include <algorithm>

namespace tavolet::TodayWindowPolicy {

bool shouldReload(const std::optional<FocusStatus> &previous, const FocusStatus &current)
{
    if (!previous)
        return false;
    if (previous->enabled != current.enabled)
        return true;
    const auto sessionId = [](const FocusStatus &status) -> std::optional<QString> {
        if (!status.session)
            return std::nullopt;
        return status.session->id;
    };
    // Two missing sessions compare equal, so staying idle causes no reload.
    return sessionId(*previous) != sessionId(current);
}

bool cancelShortcutEnabled(bool editing, const QMap<QString, QString> &drafts)
{
    if (editing)
        return false;
    // True for an empty map, so a window without drafts closes on Escape.
    return std::all_of(drafts.cbegin(), drafts.cend(), [](const QString &text) { return text.isEmpty(); });
}

} // namespace tavolet::TodayWindowPolicy
