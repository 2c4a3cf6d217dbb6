#pragma once

#include <QString>
#include <optional>

namespace tavolet {

/// The texts of the card shown on every screen while a break runs.
struct BreakPanelContent
{
    /// "☕ " and the break reason's label.
    QString headline;
    /// Elapsed break time as minutes and seconds.
    QString elapsed;
    /// Only for an "other" break with a memo.
    std::optional<QString> memo;
    QString buttonTitle;
    QString breakId;

    friend bool operator==(const BreakPanelContent &, const BreakPanelContent &) = default;
};

} // namespace tavolet
