#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace tavolet {

/// The named accessibility action "수정" of a row that can be edited in place; a row that cannot
/// offers nothing.
struct EditAction
{
    static inline const QString name = QStringLiteral("수정");

    bool enabled = false;
    std::function<void()> perform;

    void addTo(QStringList &names) const
    {
        if (enabled)
            names.append(name);
    }
    /// Runs the action when `action` is its name and it is enabled; returns whether it ran.
    bool run(const QString &action) const
    {
        if (!enabled || action != name || !perform)
            return false;
        perform();
        return true;
    }
};

} // namespace tavolet
