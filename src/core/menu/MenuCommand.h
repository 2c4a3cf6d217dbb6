#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace tavolet {

/// The closed set of user commands the menu, the HUD and the today window hand to the controller.
/// Equality is by case and payload.
struct MenuCommand
{
    struct BreakStart
    {
        QString reason;
        friend bool operator==(const BreakStart &, const BreakStart &) = default;
    };
    struct BreakStartWithMemo
    {
        QString reason;
        QString memo;
        friend bool operator==(const BreakStartWithMemo &, const BreakStartWithMemo &) = default;
    };
    struct Finish
    {
        QString outcome;
        friend bool operator==(const Finish &, const Finish &) = default;
    };
    struct Extend
    {
        int minutes = 0;
        friend bool operator==(const Extend &, const Extend &) = default;
    };
    struct Shorten
    {
        int minutes = 0;
        friend bool operator==(const Shorten &, const Shorten &) = default;
    };
    struct SetEnabled
    {
        bool on = false;
        friend bool operator==(const SetEnabled &, const SetEnabled &) = default;
    };
    struct Refresh
    {
        friend bool operator==(const Refresh &, const Refresh &) = default;
    };
    struct BreakEnd
    {
        friend bool operator==(const BreakEnd &, const BreakEnd &) = default;
    };
    struct AskBreakMemo
    {
        friend bool operator==(const AskBreakMemo &, const AskBreakMemo &) = default;
    };
    struct StartNew
    {
        friend bool operator==(const StartNew &, const StartNew &) = default;
    };
    struct ReLogin
    {
        friend bool operator==(const ReLogin &, const ReLogin &) = default;
    };
    struct CancelLogin
    {
        friend bool operator==(const CancelLogin &, const CancelLogin &) = default;
    };
    struct Quit
    {
        friend bool operator==(const Quit &, const Quit &) = default;
    };

    using Value = std::variant<BreakStart, BreakStartWithMemo, Finish, Extend, Shorten, SetEnabled, Refresh,
        BreakEnd, AskBreakMemo, StartNew, ReLogin, CancelLogin, Quit>;

    /// The case, in the order of the alternatives of `Value`; handy for a `switch`.
    enum class Kind {
        breakStart,
        breakStartWithMemo,
        finish,
        extend,
        shorten,
        setEnabled,
        refresh,
        breakEnd,
        askBreakMemo,
        startNew,
        reLogin,
        cancelLogin,
        quit,
    };

    /// One call of the tool: the command-line path and the input object sent as "--json-data".
    struct Invocation
    {
        QStringList path;
        QJsonObject input;
        friend bool operator==(const Invocation &, const Invocation &) = default;
    };

    Value value;

    static MenuCommand breakStart(const QString &reason) { return { BreakStart { reason } }; }
    static MenuCommand breakStartWithMemo(const QString &reason, const QString &memo)
    {
        return { BreakStartWithMemo { reason, memo } };
    }
    static MenuCommand finish(const QString &outcome) { return { Finish { outcome } }; }
    static MenuCommand extend(int minutes) { return { Extend { minutes } }; }
    static MenuCommand shorten(int minutes) { return { Shorten { minutes } }; }
    static MenuCommand setEnabled(bool on) { return { SetEnabled { on } }; }
    static MenuCommand refresh() { return { Refresh {} }; }
    static MenuCommand breakEnd() { return { BreakEnd {} }; }
    static MenuCommand askBreakMemo() { return { AskBreakMemo {} }; }
    static MenuCommand startNew() { return { StartNew {} }; }
    static MenuCommand reLogin() { return { ReLogin {} }; }
    static MenuCommand cancelLogin() { return { CancelLogin {} }; }
    static MenuCommand quit() { return { Quit {} }; }

    Kind kind() const { return static_cast<Kind>(value.index()); }

    /// The payload of case `T`, or null when the command is another case.
    template <typename T> const T *getIf() const { return std::get_if<T>(&value); }

    /// The tool call this command maps to; absent for the commands the controller handles itself
    /// (memo prompt, new session, login flow, quit).
    std::optional<Invocation> invocation() const;

    friend bool operator==(const MenuCommand &, const MenuCommand &) = default;
};

} // namespace tavolet
