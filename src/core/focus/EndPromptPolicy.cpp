/*
 * Decides when the end prompt opens, stays and takes focus. The caller keeps the set of presented
 * keys, built with presentationKey, so the same notice in the same session is not presented twice.
 */
#include "focus/EndPromptPolicy.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavolet {

namespace {

const QString endKind = u"end"_s;

} // namespace

QString EndPromptPolicy::presentationKey(const Notice &notice, const QString &sessionId)
{
    // The separator keeps the two parts apart: "ab" with "c" and "a" with "bc" give different
    // keys.
    return sessionId + QChar(u'\0') + notice.key;
}

bool EndPromptPolicy::shouldPresent(
    const Notice &notice, const QString &sessionId, const QSet<QString> &alreadyPresented)
{
    return notice.kind == endKind && !alreadyPresented.contains(presentationKey(notice, sessionId));
}

bool EndPromptPolicy::shouldStayOpen(const QString &sessionId, const std::optional<QString> &endKey,
    const std::optional<FocusStatus::Session> &current)
{
    if (!current || current->id != sessionId)
        return false;
    // A prompt the user opened is tied to no notice, so the matching session is enough.
    if (!endKey)
        return true;
    // An extension replaces the end notice, which closes a prompt the old one opened.
    return std::any_of(current->notices.cbegin(), current->notices.cend(),
        [&](const Notice &n) { return n.kind == endKind && n.key == *endKey; });
}

EndPromptPolicy::FollowUp EndPromptPolicy::afterFinish(const QString &outcome)
{
    // Any other outcome text, including an unfamiliar one, opens nothing.
    return outcome == u"done"_s || outcome == u"continue"_s ? FollowUp::openPicker : FollowUp::none;
}

bool EndPromptPolicy::takesKeyFocus(Trigger trigger)
{
    return trigger == Trigger::user;
}

} // namespace tavolet
