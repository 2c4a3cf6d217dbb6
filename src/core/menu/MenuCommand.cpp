/*
 * Translates a menu command into the arguments and JSON input of a focus invocation. The command
 * is a variant, and std::visit calls the lambda that matches the alternative it holds. An empty
 * result means there is nothing to invoke and the command is handled elsewhere.
 */
#include "menu/MenuCommand.h"

using namespace Qt::StringLiterals;

namespace tavolet {

namespace {

// Merges several lambdas into one callable by inheriting from them all. The using declaration
// brings their call operators into one overload set; without it the call would be ambiguous.
template <typename... Fs> struct Overloaded : Fs...
{
    using Fs::operator()...;
};
// Lets the template arguments be deduced, since the types of lambdas cannot be written out.
template <typename... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

using Invocation = MenuCommand::Invocation;

// Puts "focus" in front of the given words, so "break", "start" becomes "focus", "break", "start".
// The input stays an empty object for commands without values.
Invocation focus(QStringList rest, QJsonObject input = {})
{
    rest.prepend(u"focus"_s);
    return { rest, input };
}

} // namespace

std::optional<MenuCommand::Invocation> MenuCommand::invocation() const
{
    // std::visit needs the same return type from each lambda, which is why they all spell it out:
    // `focus` gives an Invocation, the last ones give nullopt. There is no catch-all, so a new
    // alternative without a lambda does not compile.
    return std::visit(Overloaded {
                          [](const BreakStart &c) -> std::optional<Invocation> {
                              // Values travel in the JSON input; the argument list holds only
                              // fixed words.
                              return focus({ u"break"_s, u"start"_s }, { { u"reason"_s, c.reason } });
                          },
                          [](const BreakStartWithMemo &c) -> std::optional<Invocation> {
                              // Same words as a plain break start; only the extra "memo" key
                              // differs.
                              return focus({ u"break"_s, u"start"_s },
                                  { { u"reason"_s, c.reason }, { u"memo"_s, c.memo } });
                          },
                          [](const Finish &c) -> std::optional<Invocation> {
                              return focus({ u"finish"_s }, { { u"outcome"_s, c.outcome } });
                          },
                          [](const Extend &c) -> std::optional<Invocation> {
                              return focus({ u"extend"_s }, { { u"minutes"_s, c.minutes } });
                          },
                          [](const Shorten &c) -> std::optional<Invocation> {
                              return focus({ u"shorten"_s }, { { u"minutes"_s, c.minutes } });
                          },
                          [](const SetEnabled &c) -> std::optional<Invocation> {
                              return focus({ u"settings"_s, u"set"_s }, { { u"enabled"_s, c.on } });
                          },
                          [](const Refresh &) -> std::optional<Invocation> { return focus({ u"status"_s }); },
                          [](const BreakEnd &) -> std::optional<Invocation> {
                              return focus({ u"break"_s, u"end"_s });
                          },
                          // Handled by the controller itself: prompts, windows, the login flow and quitting.
                          [](const AskBreakMemo &) -> std::optional<Invocation> { return std::nullopt; },
                          [](const StartNew &) -> std::optional<Invocation> { return std::nullopt; },
                          [](const ReLogin &) -> std::optional<Invocation> { return std::nullopt; },
                          [](const CancelLogin &) -> std::optional<Invocation> { return std::nullopt; },
                          [](const Quit &) -> std::optional<Invocation> { return std::nullopt; },
                      },
        value);
}

} // namespace tavolet
