/*
 * Chooses the HUD's state, lines and buttons from the login phase, the last status and the error
 * line. `content` tests the login first, then a missing status, a missing session and a break, and
 * treats what is left as work; the first match returns. Buttons only carry their commands, and
 * nothing is run here.
 */
#include "hud/HUDModel.h"

#include "focus/StatusFormatter.h"
#include "menu/FocusActions.h"
#include "menu/MenuModel.h"
#include "menu/TimesUpState.h"
#include "panels/BreakPanelModel.h"

using namespace Qt::StringLiterals;

namespace tavolet::HUDModel {

namespace {

HUDButton plain(const QString &title, MenuCommand command)
{
    return HUDButton(title, std::move(command));
}

QList<HUDButton> workingButtons(qint64 plannedMinutes, bool overtime)
{
    QList<HUDButton> more;
    if (overtime)
        more.append(plain(MenuModel::startNewTitle, MenuCommand::startNew()));
    more.append(plain(FocusActions::changeWorkTitle, MenuCommand::finish(u"continue"_s)));
    more.append(plain(FocusActions::extendTitle, MenuCommand::extend(FocusActions::stepMinutes)));
    // The entry stays in the menu when the plan cannot be shortened, but disabled, so the other
    // entries keep their places.
    more.append(HUDButton(FocusActions::shortenTitle, MenuCommand::shorten(FocusActions::stepMinutes), {},
        false, FocusActions::canShorten(plannedMinutes)));
    more.append(plain(u"중단"_s, MenuCommand::finish(u"stop"_s)));

    QList<HUDButton> row;
    // A memo break starts only once its memo has been asked for.
    for (const auto &[reason, label] : StatusFormatter::breakReasonLabels)
        row.append(plain(label,
            reason == BreakPanelModel::memoReason ? MenuCommand::askBreakMemo()
                                                  : MenuCommand::breakStart(reason)));
    // The flags are `needsConfirm`, `isEnabled` and `isProminent`. Confirmation depends on the
    // button being in the top row, because `HUDConfirm::reconcile` does not search children and
    // would disarm a nested one.
    row.append(HUDButton(u"완료"_s, MenuCommand::finish(u"done"_s), {}, true, true, true));
    // Having no command, this button is ignored by `HUDConfirm::press`, which also disarms
    // whatever was armed.
    row.append(HUDButton(u"\u22EF"_s, std::nullopt, more));
    return row;
}

QString remainingLine(const FocusStatus &status, Instant now)
{
    const auto remaining = StatusFormatter::remaining(status, now);
    if (!remaining)
        return {};
    // Exactly zero seconds left still counts as remaining time. Seconds are dropped, so 30 s over
    // reads "+0:00 초과".
    if (remaining->seconds < 0)
        return u"+"_s + StatusFormatter::hoursMinutes(StatusFormatter::saturatingNegate(remaining->seconds))
            + u" 초과"_s;
    return StatusFormatter::hoursMinutes(remaining->seconds) + u" 남음 \u00B7 "_s
        + QString::number(remaining->percent) + u"%"_s;
}

HUDContent signedOutContent(const std::optional<FocusStatus> &status, const std::optional<QString> &errorLine,
    Instant now, AuthState::Phase login)
{
    HUDContent result;
    result.state = HUDContent::State::signedOut;
    result.lines.append(u"\u25CB "_s + AuthState::expiredTitle);
    if (login == AuthState::Phase::approving)
        result.lines.append(AuthState::approvingLine);
    // Passing the signed-in phase keeps this call from coming back here. Only the lines are taken,
    // so the buttons of the last known state are not offered, and the error is withheld because it
    // is set once below.
    if (status)
        result.lines.append(content(status, std::nullopt, now, AuthState::Phase::signedIn).lines);
    if (login == AuthState::Phase::approving)
        result.buttons = { plain(AuthState::cancelTitle, MenuCommand::cancelLogin()) };
    else
        result.buttons = { plain(AuthState::reloginTitle, MenuCommand::reLogin()) };
    result.errorLine = errorLine;
    return result;
}

/// "집중 중", the only item's text, or the first item's text and how many more.
QString itemsSummary(const QList<FocusStatus::Item> &items)
{
    if (items.isEmpty())
        return u"집중 중"_s;
    if (items.size() == 1)
        return items.first().text;
    // Three items give the first one's text followed by "외 2건".
    return items.first().text + u" 외 "_s + QString::number(items.size() - 1) + u"건"_s;
}

} // namespace

HUDContent content(const std::optional<FocusStatus> &status, const std::optional<QString> &errorLine,
    Instant now, AuthState::Phase login)
{
    if (login != AuthState::Phase::signedIn)
        return signedOutContent(status, errorLine, now, login);

    HUDContent result;
    if (!status) {
        // The error takes the headline's place, so it is not repeated below.
        result.state = HUDContent::State::unavailable;
        result.lines = { errorLine ? u"\u26A0\uFE0E "_s + *errorLine : loadingLine };
        return result;
    }

    // Set only after the missing-status branch has returned, so the states below show the error in
    // its own line, beside their headline.
    result.errorLine = errorLine;
    if (!status->session) {
        // `enabled` matters only without a session; a running session is shown even when it is
        // false.
        if (status->enabled) {
            result.state = HUDContent::State::idle;
            result.lines = { StatusFormatter::idleLine };
            result.buttons = { plain(u"시작"_s, MenuCommand::startNew()) };
        } else {
            result.state = HUDContent::State::disabled;
            result.lines = { disabledLine };
            result.buttons = { plain(u"켜기"_s, MenuCommand::setEnabled(true)) };
        }
        return result;
    }

    const FocusStatus::Session &session = *status->session;
    // A break must be tested before work, since the session is present in both cases and the
    // working buttons would otherwise offer another break.
    if (const auto &pause = session.activeBreak) {
        result.state = HUDContent::State::onBreak;
        result.lines = { StatusFormatter::title(*status, now) };
        if (const auto memo = BreakPanelModel::shownMemo(*pause))
            result.lines.append(*memo);
        result.buttons = { plain(BreakPanelModel::returnTitle, MenuCommand::breakEnd()) };
        return result;
    }

    result.state = HUDContent::State::working;
    result.lines = { u"\u25CF "_s + itemsSummary(session.items), remainingLine(*status, now) };
    result.buttons = workingButtons(session.plannedMinutes, TimesUpState::isOvertime(status, now));
    return result;
}

} // namespace tavolet::HUDModel
