#pragma once

#include "focus/EndPromptExtension.h"
#include "focus/FocusStatus.h"
#include "focus/Instant.h"
#include "focus/TimesUpOutcome.h"
#include "menu/MenuCommand.h"

#include <QList>
#include <QString>
#include <optional>

namespace tavolet {

/// The times-up choice shared by the menu controller and the today window; compared field by field.
struct TimesUpState
{
    QString sessionId;
    /// Key of the "end" notice that opened the prompt; absent when the user opened it.
    std::optional<QString> endKey;
    QList<FocusStatus::Item> items;
    std::optional<qint64> plannedMinutes;
    TimesUpOutcome outcome = TimesUpOutcome::done;
    int extensionMinutes = 0;

    TimesUpState() = default;
    /// Captures the session as it is now; the stepper starts at the initial extension the plan allows.
    TimesUpState(const FocusStatus::Session &session, const std::optional<QString> &endKey);

    /// A session without an active break whose remaining seconds are negative.
    static bool isOvertime(const std::optional<FocusStatus> &status, Instant now);

    /// "시간이 다 됐어요 · " and the items' subtitle.
    QString banner() const;
    /// The extension stepper for the chosen minutes and the plan.
    EndPromptExtension stepper() const;
    /// Extend by the stepper's minutes, when the plan leaves room for it.
    std::optional<MenuCommand> extendCommand() const;

    void stepExtension(int delta);
    /// Takes a new plan (after a refresh); the chosen extension is re-fitted only when it changed.
    void updatePlan(const std::optional<qint64> &newPlan);
    bool stillApplies(const std::optional<FocusStatus::Session> &current) const;

    friend bool operator==(const TimesUpState &, const TimesUpState &) = default;
};

} // namespace tavolet
