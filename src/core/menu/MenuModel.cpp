/*
 * Turns a status, an error line, the time and a login phase into the menu's list of entries. The
 * function entries() asks one small builder per section for a group and joins the groups through
 * append(), which alone places the separators. Choosable entries carry a MenuCommand for the
 * receiver to run; nothing here runs a command or keeps state. A signed-out phase replaces the
 * session and recording sections with the login group, leaving the error line above it and quit
 * below.
 */
#include "menu/MenuModel.h"

#include "focus/StatusFormatter.h"
#include "menu/FocusActions.h"
#include "menu/TimesUpState.h"

#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace tavolet {

namespace {

using Group = QList<MenuEntry>;

MenuEntry info(const QString &title, std::optional<QString> toolTip = std::nullopt)
{
    // Positional initialisation: the values must follow the field order of MenuEntry, here and in
    // the other builders.
    return { MenuEntry::Kind::info, title, std::nullopt, false, {}, std::move(toolTip) };
}

MenuEntry action(const QString &title, MenuCommand command, bool enabled = true)
{
    return { MenuEntry::Kind::action, title, std::move(command), enabled, {}, std::nullopt };
}

/// Separators stand only between two non-empty groups.
void append(QList<MenuEntry> &list, const Group &group)
{
    // Leaving before the separator is added is what keeps an empty group from doubling it: [A], []
    // and [B, C] give A, separator, B, C.
    if (group.isEmpty())
        return;
    if (!list.isEmpty())
        list.append(MenuEntry::separator);
    list.append(group);
}

/// Cuts a title to the limit in user-perceived characters, so a Hangul syllable or an emoji with
/// modifiers is never split and the ellipsis keeps the line within the limit.
QString limitedTitle(const QString &title)
{
    if (title.size() <= MenuModel::itemTitleLimit)
        return title; // never more clusters than UTF-16 units
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, title);
    qsizetype cutAt = -1;
    int clusters = 0;
    // The cut position is noted after cluster 59, but the text is known to be too long only at
    // cluster 61. So 61 clusters give 59 plus the ellipsis, 60 in all, while exactly 60 run
    // through the loop and stay whole.
    while (finder.toNextBoundary() != -1) {
        ++clusters;
        if (clusters == MenuModel::itemTitleLimit - 1)
            cutAt = finder.position();
        if (clusters > MenuModel::itemTitleLimit)
            return title.left(cutAt) + u'\u2026';
    }
    // Reached by a text with more than 60 UTF-16 units but at most 60 clusters, such as 40 emoji
    // of two units each.
    return title;
}

MenuEntry itemEntry(const FocusStatus::Item &item)
{
    const QString title = item.done ? u"\u2713 "_s + item.text : item.text;
    // The tool tip holds the full text without the check mark, so a cut title can still be read.
    return info(limitedTitle(title), item.text);
}

Group breakGroup(const FocusStatus::Session &session)
{
    const bool onBreak = session.activeBreak.has_value();
    Group reasons;
    for (const auto &[wire, label] : StatusFormatter::breakReasonLabels) {
        // An "other" break asks for its memo before it starts.
        reasons.append(wire == u"other"_s ? action(label + u'\u2026', MenuCommand::askBreakMemo())
                                          : action(label, MenuCommand::breakStart(wire)));
    }
    // The submenu stays in place during a break but is disabled, so a second break cannot be
    // started from it; the way back to work is added below it instead.
    Group group { { MenuEntry::Kind::submenu, u"휴식"_s, std::nullopt, !onBreak, reasons, std::nullopt } };
    if (onBreak)
        group.append(action(u"업무로 복귀"_s, MenuCommand::breakEnd()));
    return group;
}

Group sessionGroup(const FocusStatus &status, const FocusStatus::Session &session, Instant now)
{
    Group group;
    // isOvertime() is false during a break, so this entry is absent then even if the planned time
    // has run out.
    if (TimesUpState::isOvertime(status, now))
        group.append(action(MenuModel::startNewTitle, MenuCommand::startNew()));
    group.append(action(u"업무 완료"_s, MenuCommand::finish(u"done"_s)));
    group.append(action(FocusActions::changeWorkTitle, MenuCommand::finish(u"continue"_s)));
    group.append(action(FocusActions::extendTitle, MenuCommand::extend(FocusActions::stepMinutes)));
    // Unlike extending, shortening depends on the plan: the entry is disabled when canShorten()
    // refuses the planned minutes.
    group.append(action(FocusActions::shortenTitle, MenuCommand::shorten(FocusActions::stepMinutes),
        FocusActions::canShorten(session.plannedMinutes)));
    group.append(action(u"중단"_s, MenuCommand::finish(u"stop"_s)));
    return group;
}

Group recordingGroup(const FocusStatus &status)
{
    // Recording cannot be switched off while a session exists; switching it on has no such
    // condition.
    if (status.enabled)
        return { action(u"집중 기록 끄기"_s, MenuCommand::setEnabled(false), !status.session.has_value()) };
    return { action(u"집중 기록 켜기"_s, MenuCommand::setEnabled(true)) };
}

Group loginGroup(AuthState::Phase login)
{
    // While approval is pending the choice is to cancel; any other phase passed in gets the login
    // action.
    if (login == AuthState::Phase::approving)
        return { info(AuthState::expiredTitle), info(AuthState::approvingLine),
            action(AuthState::cancelTitle, MenuCommand::cancelLogin()) };
    return { info(AuthState::expiredTitle), action(AuthState::reloginTitle, MenuCommand::reLogin()) };
}

} // namespace

QList<MenuEntry> MenuModel::entries(const std::optional<FocusStatus> &status,
    const std::optional<QString> &errorLine, Instant now, AuthState::Phase login)
{
    QList<MenuEntry> list;
    if (errorLine)
        append(list, { { MenuEntry::Kind::error, *errorLine, std::nullopt, false, {}, std::nullopt } });

    const Group quit { action(u"종료"_s, MenuCommand::quit()) };
    // Returns before the status is looked at, so a status still held from before offers no session
    // commands while signed out.
    if (AuthState::isSignedOut(login)) {
        append(list, loginGroup(login));
        append(list, quit);
        return list;
    }

    if (status && status->session) {
        const FocusStatus::Session &session = *status->session;
        Group items;
        items.reserve(session.items.size());
        for (const FocusStatus::Item &item : session.items)
            items.append(itemEntry(item));
        // A session without items adds nothing here, and the break group then follows without a
        // stray separator.
        append(list, items);
        append(list, breakGroup(session));
        append(list, sessionGroup(*status, session, now));
    } else {
        append(list, { action(startNewTitle, MenuCommand::startNew()) });
    }

    // Without a status it is unknown whether recording is on, so neither switch is offered.
    if (status)
        append(list, recordingGroup(*status));
    append(list, quit);
    return list;
}

} // namespace tavolet
