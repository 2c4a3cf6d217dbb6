#pragma once

#include "today/BoardKind.h"

#include <QString>
#include <optional>

namespace tavolet {

/// One to-do item as the today board shows it. `text` and `kindAsRead` are the item's own values
/// exactly as read: whole-list saves write them back, never the displayed `title` or the board's
/// coarser `kind`.
struct BoardRow
{
    QString itemId;
    BoardKind kind = BoardKind::whirlwind;
    QString title;
    QString text;
    std::optional<QString> issueIdentifier;
    bool done = false;
    QString body;
    std::optional<QString> priority;
    std::optional<QString> dueDate;
    std::optional<QString> assigneeId;
    /// The item's kind as the service named it; empty for rows not read from a document.
    QString kindAsRead;
    friend bool operator==(const BoardRow &, const BoardRow &) = default;
};

} // namespace tavolet
