#pragma once

#include "today/BoardCard.h"
#include "today/ItemRef.h"

#include <QList>
#include <QString>
#include <optional>

namespace tavolet {

/// Picks the one open item the next focus session should most likely work on.
namespace Recommender {

/// The recommended item among the open rows of `cards`: an item carried over from the previous
/// session first, then the most urgent, earliest-due sprint issue that is the member's or nobody's
/// (every sprint issue when `memberId` is absent), then the first open whirlwind task.
std::optional<ItemRef> recommend(
    const QList<BoardCard> &cards, const QList<ItemRef> &carryOver, const std::optional<QString> &memberId);

/// 4 for urgent, 3 for high, 1 for low, 2 for anything else (absent included); case and
/// surrounding whitespace do not matter.
int priorityRank(const std::optional<QString> &priority);

/// The calendar date at the start of a due text ("YYYY-MM-DD…"), or absent when it has none.
std::optional<QString> dueDate(const std::optional<QString> &due);

} // namespace Recommender
} // namespace tavolet
