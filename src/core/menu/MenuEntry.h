#pragma once

#include "menu/MenuCommand.h"

#include <QList>
#include <QString>
#include <optional>

namespace tavolet {

/// One line of the status menu, computed from the status; compared field by field.
struct MenuEntry
{
    enum class Kind {
        separator, ///< a separator line
        info, ///< a disabled line of text, optionally with a tool tip
        error, ///< a disabled warning line
        action, ///< a choosable item that reports its command
        submenu, ///< an item opening `children`
    };

    Kind kind = Kind::info;
    QString title;
    std::optional<MenuCommand> command;
    bool isEnabled = false;
    QList<MenuEntry> children;
    std::optional<QString> toolTip;

    /// The separator line: kind separator, title "-", nothing else, disabled.
    static const MenuEntry separator;

    friend bool operator==(const MenuEntry &, const MenuEntry &) = default;
};

inline const MenuEntry MenuEntry::separator { MenuEntry::Kind::separator, QStringLiteral("-"), std::nullopt,
    false, {}, std::nullopt };

} // namespace tavolet
