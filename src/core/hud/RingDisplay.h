#pragma once

#include <QString>

namespace tavolet {

/// What the floating ring shows: its colours, its filled share and its hover text.
struct RingDisplay
{
    enum class State { working, onBreak, overtime, idle, disabled, signedOut };

    State state = State::idle;
    /// Share of the plan still left, 0 to 1.
    double fraction = 1;
    QString toolTip;

    friend bool operator==(const RingDisplay &, const RingDisplay &) = default;
};

} // namespace tavolet
