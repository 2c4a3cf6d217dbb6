#pragma once

#include "hud/HUDButton.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tavolet {

/// What the HUD popover shows: a headline, detail lines, an optional red error line and buttons.
struct HUDContent
{
    enum class State { working, onBreak, idle, disabled, unavailable, signedOut };

    State state = State::unavailable;
    /// The first line is the headline, the others are detail lines.
    QStringList lines;
    /// Left to right.
    QList<HUDButton> buttons;
    std::optional<QString> errorLine;

    friend bool operator==(const HUDContent &, const HUDContent &) = default;
};

} // namespace tavolet
