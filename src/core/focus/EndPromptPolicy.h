#pragma once

#include "focus/FocusStatus.h"
#include "focus/Notice.h"

#include <QSet>
#include <QString>
#include <optional>

namespace tavolet {

/// When the end-of-session prompt is presented, whether it still applies, and what follows a finish.
namespace EndPromptPolicy {

enum class FollowUp { openPicker, none };
enum class Trigger { timer, user };

/// Key under which a presented prompt is remembered: session id, U+0000, notice key.
QString presentationKey(const Notice &notice, const QString &sessionId);

/// True for an "end" notice whose prompt was not presented yet.
bool shouldPresent(const Notice &notice, const QString &sessionId, const QSet<QString> &alreadyPresented);

/// Whether a prompt opened for `sessionId` (by the "end" notice `endKey`, or by the user when absent)
/// still applies to the current session (absent when none runs).
bool shouldStayOpen(const QString &sessionId, const std::optional<QString> &endKey,
    const std::optional<FocusStatus::Session> &current);

/// What follows a successful finish command with that outcome text.
FollowUp afterFinish(const QString &outcome);

/// A prompt the timer opened must not steal keyboard focus.
bool takesKeyFocus(Trigger trigger);

} // namespace EndPromptPolicy

} // namespace tavolet
