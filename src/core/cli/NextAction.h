#pragma once

#include <QString>

namespace tavolet {

/// What follows a failed user command: show its message, or read the status again.
struct NextAction
{
    enum class Kind { ShowError, Refresh };

    Kind kind = Kind::Refresh;
    /// The message to show; empty for `Refresh`.
    QString text;

    static NextAction showError(QString text) { return { Kind::ShowError, std::move(text) }; }
    static NextAction refresh() { return { Kind::Refresh, {} }; }

    friend bool operator==(const NextAction &, const NextAction &) = default;
};

} // namespace tavolet
