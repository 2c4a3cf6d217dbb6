/*
 * Turns a series of idle observations into single Open answers by tracking the idle period, a
 * first opening that was held back and the time the current pause began. A call to windowClosed
 * restarts that pause.
 */
#include "focus/IdlePromptPolicy.h"

namespace tavolet {

bool IdlePromptPolicy::isIdle(
    std::optional<bool> enabled, bool sessionActive, bool signedOut, bool cliMissing)
{
    return enabled == true && !sessionActive && !signedOut && !cliMissing;
}

IdlePromptPolicy::Action IdlePromptPolicy::observe(bool idle, bool windowOpen, Instant now, bool allowed)
{
    if (!idle) {
        *this = IdlePromptPolicy();
        m_wasIdle = false;
        return Action::None;
    }
    if (m_wasIdle != true) {
        // A new idle period: open once right away, or as soon as it becomes allowed.
        m_wasIdle = true;
        m_closedAt.reset();
        if (windowOpen)
            return Action::None;
        if (allowed)
            return Action::Open;
        m_heldBack = true;
        return Action::None;
    }
    if (windowOpen) {
        m_heldBack = false;
        return Action::None;
    }
    if (!allowed)
        return Action::None;
    if (m_heldBack) {
        m_heldBack = false;
        m_closedAt = now;
        return Action::Open;
    }
    // No opening or closing time is known in this idle period, so the pause starts at this
    // observation.
    if (!m_closedAt) {
        m_closedAt = now;
        return Action::None;
    }
    // With a closing at second 1000, second 1899 gives None and second 1900 gives Open.
    if (now - *m_closedAt >= reopenInterval) {
        m_closedAt = now;
        return Action::Open;
    }
    return Action::None;
}

void IdlePromptPolicy::windowClosed(Instant now)
{
    m_closedAt = now;
}

} // namespace tavolet
