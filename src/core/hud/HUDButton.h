#pragma once

#include "menu/MenuCommand.h"

#include <QList>
#include <QString>
#include <optional>

namespace tavolet {

/// One button of the HUD's row, or one entry of the pop-up menu a button opens.
struct HUDButton
{
    QString title;
    /// Absent for a button that only opens its children.
    std::optional<MenuCommand> command;
    QList<HUDButton> children;
    /// The first press only arms the button.
    bool needsConfirm = false;
    /// Armed and waiting for the second press; set only when decorating a content.
    bool isArmed = false;
    bool isEnabled = true;
    /// Drawn in the accent colour.
    bool isProminent = false;

    HUDButton() = default;
    HUDButton(QString title, std::optional<MenuCommand> command, QList<HUDButton> children = {},
        bool needsConfirm = false, bool isEnabled = true, bool isProminent = false)
        : title(std::move(title))
        , command(std::move(command))
        , children(std::move(children))
        , needsConfirm(needsConfirm)
        , isEnabled(isEnabled)
        , isProminent(isProminent)
    { }

    // Field by field, children included. Not defaulted: the comparison of the list of children
    // needs this operator to be declared before it can be checked.
    friend bool operator==(const HUDButton &, const HUDButton &);
};

inline bool operator==(const HUDButton &a, const HUDButton &b)
{
    return a.title == b.title && a.command == b.command && a.children == b.children
        && a.needsConfirm == b.needsConfirm && a.isArmed == b.isArmed && a.isEnabled == b.isEnabled
        && a.isProminent == b.isProminent;
}

} // namespace tavolet
