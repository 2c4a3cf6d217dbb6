/*
 * Keeps what the times-up prompt needs from a session and leaves the extension arithmetic to
 * EndPromptModel. The constructor and updatePlan() pass the minutes through extension() with the
 * plan, stepExtension() moves them, and extendCommand() turns them into a command.
 */
#include "menu/TimesUpState.h"

#include "focus/EndPromptModel.h"
#include "focus/EndPromptPolicy.h"
#include "focus/StatusFormatter.h"

using namespace Qt::StringLiterals;

namespace tavolet {

TimesUpState::TimesUpState(const FocusStatus::Session &session, const std::optional<QString> &endKey)
    : sessionId(session.id)
    , endKey(endKey)
    , items(session.items)
    , plannedMinutes(session.plannedMinutes)
    , extensionMinutes(
          EndPromptModel::extension(EndPromptModel::initialExtension, session.plannedMinutes).minutes)
{ }

bool TimesUpState::isOvertime(const std::optional<FocusStatus> &status, Instant now)
{
    // A running break rules out overtime, whatever the clock says.
    if (!status || !status->session || status->session->activeBreak)
        return false;
    const auto remaining = StatusFormatter::remaining(*status, now);
    // Exactly zero seconds left is not overtime yet, -1 is; an unknown remaining time counts as
    // not overtime.
    return remaining && remaining->seconds < 0;
}

QString TimesUpState::banner() const
{
    return EndPromptModel::title + u" · "_s + EndPromptModel::subtitle(items);
}

EndPromptExtension TimesUpState::stepper() const
{
    return EndPromptModel::extension(extensionMinutes, plannedMinutes);
}

std::optional<MenuCommand> TimesUpState::extendCommand() const
{
    const EndPromptExtension current = stepper();
    if (!current.canExtend)
        return std::nullopt;
    return MenuCommand::extend(current.minutes);
}

void TimesUpState::stepExtension(int delta)
{
    extensionMinutes = EndPromptModel::step(extensionMinutes, delta, plannedMinutes);
}

void TimesUpState::updatePlan(const std::optional<qint64> &newPlan)
{
    if (newPlan == plannedMinutes)
        return;
    // The new plan must be stored before the next line, which fits the minutes against the member.
    plannedMinutes = newPlan;
    extensionMinutes = EndPromptModel::extension(extensionMinutes, plannedMinutes).minutes;
}

bool TimesUpState::stillApplies(const std::optional<FocusStatus::Session> &current) const
{
    // Judged by the id and key captured at construction, which updatePlan() leaves alone.
    return EndPromptPolicy::shouldStayOpen(sessionId, endKey, current);
}

} // namespace tavolet
