/*
 * Turns a row of HUD buttons into a list of strings, one for each button. buttons calls button for
 * each entry, which adds the text of its command and calls itself for children. The flags come in
 * a fixed order, so expected strings must follow it: a disabled button "A" that extends by 10 and
 * needs confirming reads "A → extend 10 confirm off".
 */
#pragma once

// One-line renderings of HUD buttons and commands, so tests compare whole button rows at once.

#include "hud/HUDButton.h"
#include "menu/MenuCommand.h"

#include <QStringList>

namespace HUDButtonText {

using tavolet::HUDButton;
using tavolet::MenuCommand;

// Commands with a payload are matched first, so that their value is shown; the others are named by
// their kind.
inline QString command(const std::optional<MenuCommand> &c)
{
    if (!c)
        return QStringLiteral("-");
    if (const auto *p = c->getIf<MenuCommand::BreakStart>())
        return QStringLiteral("breakStart ") + p->reason;
    if (const auto *p = c->getIf<MenuCommand::Finish>())
        return QStringLiteral("finish ") + p->outcome;
    if (const auto *p = c->getIf<MenuCommand::Extend>())
        return QStringLiteral("extend %1").arg(p->minutes);
    if (const auto *p = c->getIf<MenuCommand::Shorten>())
        return QStringLiteral("shorten %1").arg(p->minutes);
    if (const auto *p = c->getIf<MenuCommand::SetEnabled>())
        return QStringLiteral("setEnabled ") + (p->on ? QStringLiteral("true") : QStringLiteral("false"));
    // The order must follow the numbers of kind(), starting at 1. Names such as "extend", whose
    // commands have already returned above, hold their places so that later names keep their
    // index.
    static const QStringList bare { QStringLiteral("breakStartWithMemo"), QStringLiteral("finish"),
        QStringLiteral("extend"), QStringLiteral("shorten"), QStringLiteral("setEnabled"),
        QStringLiteral("refresh"), QStringLiteral("breakEnd"), QStringLiteral("askBreakMemo"),
        QStringLiteral("startNew"), QStringLiteral("reLogin"), QStringLiteral("cancelLogin"),
        QStringLiteral("quit") };
    // Kind 6 reads index 5, "refresh". An index outside the list, including -1 for kind 0, gives
    // "?".
    return bare.value(int(c->kind()) - 1, QStringLiteral("?"));
}

/// "title → command" followed by the flags that differ from a plain enabled button and, for a
/// button with children, the children in braces.
inline QString button(const HUDButton &b)
{
    QString text = b.title + QStringLiteral(" → ") + command(b.command);
    if (b.needsConfirm)
        text += QStringLiteral(" confirm");
    if (b.isProminent)
        text += QStringLiteral(" prominent");
    if (!b.isEnabled)
        text += QStringLiteral(" off");
    if (b.isArmed)
        text += QStringLiteral(" armed");
    if (!b.children.isEmpty()) {
        QStringList children;
        for (const HUDButton &child : b.children)
            children.append(button(child));
        text += QStringLiteral(" {") + children.join(QStringLiteral("; ")) + QStringLiteral("}");
    }
    return text;
}

inline QStringList buttons(const QList<HUDButton> &row)
{
    QStringList result;
    for (const HUDButton &b : row)
        result.append(button(b));
    return result;
}

} // namespace HUDButtonText
