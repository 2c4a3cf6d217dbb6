#pragma once

#include "focus/FocusStatus.h"

#include <QMap>
#include <QString>
#include <optional>

namespace tavolet {

/// Rules shared by the today window, its controller and the menu controller.
namespace TodayWindowPolicy {

/// Whether a new status must reload an open today window: recording switched on or off, or a
/// session that started, ended or was replaced. Time, breaks and items of the same session do
/// not. False for the first status ever read.
bool shouldReload(const std::optional<FocusStatus> &previous, const FocusStatus &current);

/// Whether the window's cancel shortcut (Escape) closes it: never while a task is being edited,
/// otherwise only when every typed text is empty as it stands (a single space counts as typed).
bool cancelShortcutEnabled(bool editing, const QMap<QString, QString> &drafts);

} // namespace TodayWindowPolicy
} // namespace tavolet
