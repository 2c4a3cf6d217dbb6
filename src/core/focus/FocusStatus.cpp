/*
 * Turns the bytes of a status answer into a FocusStatus, with one small reader function for each
 * kind of JSON object. decode parses the bytes and calls readStatus, which steps through any
 * "data" envelope and passes nested objects on, each wrapped in a JSONReader that knows its own
 * path. The first failing read throws a DecodingError, so no partly filled status comes back. A
 * running session is read strictly, while a finished one may lack most of its values.
 */
#include "focus/FocusStatus.h"

#include "focus/JSONReader.h"

using namespace Qt::StringLiterals;

namespace tavolet {

namespace {

// Shared by the running session and the last one. Missing or null text becomes an empty string and
// missing done becomes false, but a value of the wrong type still throws.
FocusItem readItem(const JSONReader &r)
{
    FocusItem item;
    item.kind = r.requiredString("kind"_L1);
    // Number and text ids end up alike: 42 and "42" both become "42".
    item.scrumId = r.decodeFlexibleIDIfPresent("scrumId"_L1);
    item.itemId = r.decodeFlexibleIDIfPresent("itemId"_L1);
    item.text = r.optionalString("text"_L1).value_or(QString());
    item.done = r.optionalBool("done"_L1).value_or(false);
    return item;
}

Notice readNotice(const JSONReader &r)
{
    Notice notice;
    notice.key = r.requiredString("key"_L1);
    notice.kind = r.requiredString("kind"_L1);
    notice.atWorkedSeconds = r.requiredInt64("atWorkedSeconds"_L1);
    notice.message = r.requiredString("message"_L1);
    return notice;
}

FocusStatus::ActiveBreak readActiveBreak(const JSONReader &r)
{
    FocusStatus::ActiveBreak activeBreak;
    activeBreak.id = r.requiredFlexibleID("id"_L1);
    activeBreak.reason = r.requiredString("reason"_L1);
    // A break without a memo gets an empty string here, while readBreak keeps the absence as
    // nullopt.
    activeBreak.memo = r.optionalString("memo"_L1).value_or(QString());
    activeBreak.startedAt = r.requiredInstant("startedAt"_L1);
    return activeBreak;
}

FocusStatus::Session readSession(const JSONReader &r)
{
    FocusStatus::Session session;
    session.id = r.requiredFlexibleID("id"_L1);
    session.startedAt = r.requiredInstant("startedAt"_L1);
    session.plannedMinutes = r.requiredInt64("plannedMinutes"_L1);
    session.workedSeconds = r.requiredInt64("workedSeconds"_L1);
    session.elapsedSeconds = r.requiredInt64("elapsedSeconds"_L1);
    session.items = r.optionalList("items"_L1, readItem);
    if (const auto activeBreak = r.optionalObject("activeBreak"_L1))
        session.activeBreak = readActiveBreak(*activeBreak);
    session.notices = r.optionalList("notices"_L1, readNotice);
    return session;
}

FocusStatus::CarryOver readCarryOver(const JSONReader &r)
{
    FocusStatus::CarryOver carryOver;
    carryOver.scrumId = r.decodeFlexibleIDIfPresent("scrumId"_L1);
    carryOver.itemId = r.decodeFlexibleIDIfPresent("itemId"_L1);
    carryOver.text = r.optionalString("text"_L1);
    return carryOver;
}

FocusSession::Break readBreak(const JSONReader &r)
{
    FocusSession::Break sessionBreak;
    sessionBreak.reason = r.requiredString("reason"_L1);
    sessionBreak.memo = r.optionalString("memo"_L1);
    sessionBreak.startedAt = r.optionalInstant("startedAt"_L1);
    sessionBreak.endedAt = r.optionalInstant("endedAt"_L1);
    sessionBreak.seconds = r.optionalInt64("seconds"_L1);
    return sessionBreak;
}

FocusSession::Extension readExtension(const JSONReader &r)
{
    FocusSession::Extension extension;
    extension.minutes = r.requiredInt64("minutes"_L1);
    extension.at = r.optionalInstant("at"_L1);
    return extension;
}

FocusSession readFocusSession(const JSONReader &r)
{
    FocusSession session;
    session.id = r.requiredFlexibleID("id"_L1);
    session.memberId = r.decodeFlexibleIDIfPresent("memberId"_L1);
    // Times and counters may be absent here, unlike in readSession, so an incomplete past record
    // does not fail the whole status.
    session.startedAt = r.optionalInstant("startedAt"_L1);
    session.endedAt = r.optionalInstant("endedAt"_L1);
    session.plannedMinutes = r.optionalInt64("plannedMinutes"_L1);
    session.workedSeconds = r.optionalInt64("workedSeconds"_L1);
    session.elapsedSeconds = r.optionalInt64("elapsedSeconds"_L1);
    session.outcome = r.optionalString("outcome"_L1);
    session.timing = r.optionalString("timing"_L1);
    session.items = r.optionalList("items"_L1, readItem);
    session.breaks = r.optionalList("breaks"_L1, readBreak);
    session.extensions = r.optionalList("extensions"_L1, readExtension);
    return session;
}

FocusStatus readStatus(const JSONReader &outer)
{
    // The reads below must go through r, because outer may be only the envelope around the status.
    const JSONReader r = outer.unwrappingData();
    FocusStatus status;
    status.enabled = r.requiredBool("enabled"_L1);
    status.serverNow = r.requiredInstant("serverNow"_L1);
    // A missing or null session leaves the optional empty; one that is present but malformed
    // throws and takes the whole status with it.
    if (const auto session = r.optionalObject("session"_L1))
        status.session = readSession(*session);
    status.carryOver = r.optionalList("carryOver"_L1, readCarryOver);
    if (const auto lastSession = r.optionalObject("lastSession"_L1))
        status.lastSession = readFocusSession(*lastSession);
    return status;
}

} // namespace

FocusStatus FocusStatus::decode(const QByteArray &bytes, Instant receivedAt)
{
    FocusStatus status = readStatus(JSONReader::parseObject(bytes));
    // Supplied by the caller rather than the JSON, so readStatus leaves it at its default until
    // here.
    status.receivedAt = receivedAt;
    return status;
}

} // namespace tavolet
