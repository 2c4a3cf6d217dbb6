#pragma once

#include <QString>
#include <optional>

namespace tavolet {

/// What the extension stepper of the times-up prompt offers; compared field by field.
struct EndPromptExtension
{
    int minutes = 0;
    bool canDecrease = false;
    bool canIncrease = false;
    bool canExtend = false;
    std::optional<QString> hint;
    friend bool operator==(const EndPromptExtension &, const EndPromptExtension &) = default;
};

} // namespace tavolet
