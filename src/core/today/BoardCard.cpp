/*
 * Answers questions about a card by scanning its rows on each call, so the results follow the list
 * without a cache to update.
 */
#include "today/BoardCard.h"

#include <algorithm>

namespace tavolet {

ScrumProgress BoardCard::progress() const
{
    const auto done = std::count_if(rows.cbegin(), rows.cend(), [](const BoardRow &r) { return r.done; });
    return ScrumProgress::of(int(done), int(rows.size()));
}

const BoardRow *BoardCard::row(const QString &itemId) const
{
    const auto it
        = std::find_if(rows.cbegin(), rows.cend(), [&](const BoardRow &r) { return r.itemId == itemId; });
    // The pointer leads into rows and is valid only until that list changes.
    return it == rows.cend() ? nullptr : &*it;
}

bool BoardCard::carriesIssue(const QString &issueIdentifier) const
{
    // A row without an issue identifier matches nothing, not even an empty string.
    return std::any_of(
        rows.cbegin(), rows.cend(), [&](const BoardRow &r) { return r.issueIdentifier == issueIdentifier; });
}

} // namespace tavolet
