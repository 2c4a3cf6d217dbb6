#pragma once

#include <QString>
#include <optional>

namespace tavolet {

/// One to-do item a focus session works on (FocusStatus::Item; also the items of a FocusSession).
struct FocusItem {
    QString kind;
    std::optional<QString> scrumId;
    std::optional<QString> itemId;
    QString text;
    bool done = false;
    friend bool operator==(const FocusItem &, const FocusItem &) = default;
};

} // namespace tavolet
