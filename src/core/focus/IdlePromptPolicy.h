#pragma once

#include "focus/Instant.h"

#include <chrono>
#include <optional>

namespace tavolet {

/// Decides when the today window opens by itself: once at the start of an idle period (or as
/// soon as that becomes allowed), then again only after a pause since it was last closed or
/// opened.
class IdlePromptPolicy final
{
public:
    enum class Action { None, Open };

    static constexpr std::chrono::seconds reopenInterval { 900 };

    /// Idle means recording is known to be on, no session runs, the user is signed in and the
    /// tool is installed. `enabled` is absent when no status is known.
    static bool isIdle(std::optional<bool> enabled, bool sessionActive, bool signedOut, bool cliMissing);

    /// Feeds one observation (after each status read) and says whether to open the window now.
    Action observe(bool idle, bool windowOpen, Instant now, bool allowed);

    /// The user closed the today window.
    void windowClosed(Instant now);

    friend bool operator==(const IdlePromptPolicy &, const IdlePromptPolicy &) = default;

private:
    std::optional<bool> m_wasIdle;
    std::optional<Instant> m_closedAt;
    bool m_heldBack = false;
};

} // namespace tavolet
