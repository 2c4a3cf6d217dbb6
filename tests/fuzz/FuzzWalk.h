/*
 * Drives one decoded status through the presentation models at several instants and sign-in
 * phases, then through the notice and end-prompt logic when it has a session. walkStatus is the
 * way in: it hands each menu to walkEntries, which descends the submenus and passes commands to
 * walkCommand. Many results are dropped, because getting through the call without a crash is
 * itself the check; require covers the rules that can be stated.
 */
#pragma once

// What the fuzz targets share: a way to stop loudly on a broken invariant, and the walk of a
// decoded status through every model that consumes one. Debian's Qt is not instrumented, so the
// findings come from our own code on the way.

#include "focus/AuthState.h"
#include "focus/EndPromptPolicy.h"
#include "focus/FocusJSON.h"
#include "focus/FocusStatus.h"
#include "focus/NoticeTracker.h"
#include "focus/StatusFormatter.h"
#include "hud/HUDConfirm.h"
#include "hud/HUDModel.h"
#include "hud/HUDStateKey.h"
#include "hud/RingModel.h"
#include "hud/RingPillModel.h"
#include "menu/MenuModel.h"
#include "menu/TimesUpState.h"
#include "panels/BreakPanelModel.h"

#include <QJsonDocument>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace FuzzWalk {

using namespace std::chrono_literals;
using namespace tavolet;

// Aborting, unlike throwing, cannot be caught by a target's DecodingError handler, and unlike
// assert it stays active under NDEBUG.
inline void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

/// The instant every fuzzed document is received at (any fixed one works; only differences count).
inline const Instant receivedAt = Instant {} + 1'741'000'000s;

inline void walkCommand(const MenuCommand &command)
{
    // A command without an invocation passes. Even an empty object serialises as two characters,
    // so empty text means there was no document at all.
    if (const auto invocation = command.invocation())
        require(
            !QJsonDocument(invocation->input).toJson(QJsonDocument::Compact).isEmpty(), "input serialises");
}

inline void walkEntries(const QList<MenuEntry> &entries)
{
    for (const MenuEntry &entry : entries) {
        require(entry.kind != MenuEntry::Kind::submenu || !entry.children.isEmpty(), "submenus have entries");
        if (entry.command)
            walkCommand(*entry.command);
        // Runs for every kind, not just submenus; the recursion ends where children is empty.
        walkEntries(entry.children);
    }
}

inline void walkStatus(const FocusStatus &status)
{
    const std::optional<QString> error = QStringLiteral("요청을 처리하지 못했어요.");
    // Offsets count from receivedAt, so the status must have been decoded with it. -5s acts as a
    // clock set back, 59s stays just under a minute, and the last is 34,560,000 seconds, or 400
    // days.
    for (const auto offset : { -5s, 0s, 1s, 59s, 3600s, 86400s * 400 }) {
        const Instant now = receivedAt + offset;
        const QString title = StatusFormatter::title(status, now);
        require(!title.isEmpty(), "title is never empty");
        if (const auto left = StatusFormatter::remaining(status, now))
            require(status.session.has_value(), "remaining only with a session");
        StatusFormatter::breakElapsedSeconds(status, now);
        for (const auto phase :
            { AuthState::Phase::signedIn, AuthState::Phase::expired, AuthState::Phase::approving }) {
            walkEntries(MenuModel::entries(status, error, now, phase));
            // A new one for each pass, so presses at one instant or phase cannot carry over to the
            // next.
            HUDConfirm confirm;
            const HUDContent content = HUDModel::content(status, std::nullopt, now, phase);
            for (const HUDButton &button : content.buttons) {
                confirm.press(button, now);
                for (const HUDButton &child : button.children)
                    confirm.press(child, now);
            }
            confirm.reconcile(content.buttons, now + 2s);
            confirm.decorate(content);
            const bool signedOut = phase != AuthState::Phase::signedIn;
            const RingDisplay ring = RingModel::display(status, title, now, signedOut);
            require(ring.fraction <= 1.0, "ring fraction at most 1");
            const auto pill
                = RingPillModel::pill(status, now, signedOut, phase == AuthState::Phase::approving);
            RingPillModel::accessibilityValue(title, pill);
        }
        BreakPanelModel::content(status, now);
        TimesUpState::isOvertime(status, now);
    }
    HUDStateKey key(status);
    (void)key;

    const QString serverNow = FocusJSON::formatISO8601(status.serverNow);
    const auto back = FocusJSON::parseISO8601(serverNow);
    require(back.has_value(), "a written instant reads back");
    // Writing must floor: 0.1239 s reads back as 0.123 s, a difference of 0.9 ms. Rounding up to
    // 0.124 s would make it negative and abort.
    require(
        status.serverNow - *back >= 0ns && status.serverNow - *back < 1ms, "round trip within a millisecond");

    if (!status.session)
        return;
    const FocusStatus::Session &session = *status.session;
    NoticeTracker tracker;
    tracker.sync(session.id);
    Instant tick = receivedAt;
    // One tracker sees all five values, so worked time may jump or fall back to 0 between calls.
    // The clock still moves evenly: the first call gets receivedAt + 1s and receivedAt, the fifth
    // + 5s and + 4s.
    for (qint64 worked : { session.workedSeconds, qint64(0), qint64(1500), qint64(3000), qint64(36000) }) {
        const Instant next = tick + 1s;
        if (const auto notice = tracker.due(worked, session.notices, next, tick))
            require(tracker.hasShown(notice->key), "a returned notice counts as shown");
        tick = next;
    }
    // Stays empty without an "end" notice; with several, the last one wins.
    std::optional<QString> endKey;
    for (const Notice &notice : session.notices) {
        EndPromptPolicy::presentationKey(notice, session.id);
        if (notice.kind == u"end")
            endKey = notice.key;
    }
    TimesUpState timesUp(session, endKey);
    timesUp.banner();
    timesUp.stepExtension(30);
    timesUp.stepExtension(-30);
    if (const auto extend = timesUp.extendCommand())
        walkCommand(*extend);
    timesUp.updatePlan(session.plannedMinutes + 0);
    timesUp.stillApplies(session);
}

} // namespace FuzzWalk
