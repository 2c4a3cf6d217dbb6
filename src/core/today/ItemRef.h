#pragma once

#include <QHashFunctions>
#include <QString>

namespace tavolet {

/// The identity of one to-do item on the today board: its scrum and its own id.
struct ItemRef
{
    QString scrumId;
    QString itemId;
    friend bool operator==(const ItemRef &, const ItemRef &) = default;
};

inline size_t qHash(const ItemRef &ref, size_t seed = 0) noexcept
{
    return qHashMulti(seed, ref.scrumId, ref.itemId);
}

} // namespace tavolet
