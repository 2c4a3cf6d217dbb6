#pragma once

#include <QString>
#include <variant>

namespace tavolet {

/// One command that starting a new session needs: finish the running one, or start.
struct TodayStartStep
{
    struct Finish
    {
        QString outcome;
        friend bool operator==(const Finish &, const Finish &) = default;
    };
    struct Start
    {
        friend bool operator==(const Start &, const Start &) = default;
    };

    std::variant<Finish, Start> value;

    static TodayStartStep finish(const QString &outcome) { return { Finish { outcome } }; }
    static TodayStartStep start() { return { Start {} }; }

    bool isStart() const { return std::holds_alternative<Start>(value); }
    /// The finish payload, or null for `start`.
    const Finish *getFinish() const { return std::get_if<Finish>(&value); }

    friend bool operator==(const TodayStartStep &, const TodayStartStep &) = default;
};

} // namespace tavolet
