#pragma once

#include "focus/Instant.h"
#include "hud/HUDButton.h"
#include "hud/HUDContent.h"
#include "menu/MenuCommand.h"

#include <QList>
#include <QString>
#include <chrono>
#include <optional>

namespace tavolet {

/// Two-press confirmation of destructive HUD buttons: the first press arms the button, a second
/// press of the same command within `window` runs it.
struct HUDConfirm
{
    static constexpr std::chrono::seconds window { 3 };
    static inline const QString armedTitle = QStringLiteral("확인?");

    /// What a press leads to. `command` is present exactly for `run`.
    struct Outcome
    {
        enum class Kind { run, armed, ignored };
        Kind kind = Kind::ignored;
        std::optional<MenuCommand> command;

        static Outcome run(MenuCommand command) { return { Kind::run, std::move(command) }; }
        static Outcome armed() { return { Kind::armed, std::nullopt }; }
        static Outcome ignored() { return { Kind::ignored, std::nullopt }; }

        friend bool operator==(const Outcome &, const Outcome &) = default;
    };

    std::optional<MenuCommand> armed;
    std::optional<Instant> armedAt;

    Outcome press(const HUDButton &button, Instant now);
    /// Forgets any armed command.
    void cancel();
    /// Forgets an armed command that is no longer offered among `buttons` (top level only) or
    /// whose window has passed; true when it forgot one.
    bool reconcile(const QList<HUDButton> &buttons, Instant now);
    /// The content with the armed button titled `armedTitle` and marked armed.
    HUDContent decorate(HUDContent content) const;

    friend bool operator==(const HUDConfirm &, const HUDConfirm &) = default;

private:
    bool withinWindow(Instant now) const;
};

} // namespace tavolet
