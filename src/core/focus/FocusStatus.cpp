#include "focus/FocusStatus.h"

#include "focus/JSONReader.h"

namespace tavolet {

namespace {

FocusItem readItem(const JSONReader &r)
{
    FocusItem item;
    item.kind = r.requiredString(u"kind");
    item.scrumId = r.decodeFlexibleIDIfPresent(u"scrumId");
    item.itemId = r.decodeFlexibleIDIfPresent(u"itemId");
    item.text = r.optionalString(u"text").value_or(QString());
    item.done = r.optionalBool(u"done").value_or(false);
    return item;
}

Notice readNotice(const JSONReader &r)
{
    Notice notice;
    notice.key = r.requiredString(u"key");
    notice.kind = r.requiredString(u"kind");
    notice.atWorkedSeconds = r.requiredInt64(u"atWorkedSeconds");
    notice.message = r.requiredString(u"message");
    return notice;
}

FocusStatus::ActiveBreak readActiveBreak(const JSONReader &r)
{
    FocusStatus::ActiveBreak activeBreak;
    activeBreak.id = r.requiredFlexibleID(u"id");
    activeBreak.reason = r.requiredString(u"reason");
    activeBreak.memo = r.optionalString(u"memo").value_or(QString());
    activeBreak.startedAt = r.requiredInstant(u"startedAt");
    return activeBreak;
}

FocusStatus::Session readSession(const JSONReader &r)
{
    FocusStatus::Session session;
    session.id = r.requiredFlexibleID(u"id");
    session.startedAt = r.requiredInstant(u"startedAt");
    session.plannedMinutes = r.requiredInt64(u"plannedMinutes");
    session.workedSeconds = r.requiredInt64(u"workedSeconds");
    session.elapsedSeconds = r.requiredInt64(u"elapsedSeconds");
    session.items = r.optionalList(u"items", readItem);
    if (const auto activeBreak = r.optionalObject(u"activeBreak"))
        session.activeBreak = readActiveBreak(*activeBreak);
    session.notices = r.optionalList(u"notices", readNotice);
    return session;
}

FocusStatus::CarryOver readCarryOver(const JSONReader &r)
{
    FocusStatus::CarryOver carryOver;
    carryOver.scrumId = r.decodeFlexibleIDIfPresent(u"scrumId");
    carryOver.itemId = r.decodeFlexibleIDIfPresent(u"itemId");
    carryOver.text = r.optionalString(u"text");
    return carryOver;
}

FocusSession::Break readBreak(const JSONReader &r)
{
    FocusSession::Break sessionBreak;
    sessionBreak.reason = r.requiredString(u"reason");
    sessionBreak.memo = r.optionalString(u"memo");
    sessionBreak.startedAt = r.optionalInstant(u"startedAt");
    sessionBreak.endedAt = r.optionalInstant(u"endedAt");
    sessionBreak.seconds = r.optionalInt64(u"seconds");
    return sessionBreak;
}

FocusSession::Extension readExtension(const JSONReader &r)
{
    FocusSession::Extension extension;
    extension.minutes = r.requiredInt64(u"minutes");
    extension.at = r.optionalInstant(u"at");
    return extension;
}

FocusSession readFocusSession(const JSONReader &r)
{
    FocusSession session;
    session.id = r.requiredFlexibleID(u"id");
    session.memberId = r.decodeFlexibleIDIfPresent(u"memberId");
    session.startedAt = r.optionalInstant(u"startedAt");
    session.endedAt = r.optionalInstant(u"endedAt");
    session.plannedMinutes = r.optionalInt64(u"plannedMinutes");
    session.workedSeconds = r.optionalInt64(u"workedSeconds");
    session.elapsedSeconds = r.optionalInt64(u"elapsedSeconds");
    session.outcome = r.optionalString(u"outcome");
    session.timing = r.optionalString(u"timing");
    session.items = r.optionalList(u"items", readItem);
    session.breaks = r.optionalList(u"breaks", readBreak);
    session.extensions = r.optionalList(u"extensions", readExtension);
    return session;
}

FocusStatus readStatus(const JSONReader &outer)
{
    const JSONReader r = outer.unwrappingData();
    FocusStatus status;
    status.enabled = r.requiredBool(u"enabled");
    status.serverNow = r.requiredInstant(u"serverNow");
    if (const auto session = r.optionalObject(u"session"))
        status.session = readSession(*session);
    status.carryOver = r.optionalList(u"carryOver", readCarryOver);
    if (const auto lastSession = r.optionalObject(u"lastSession"))
        status.lastSession = readFocusSession(*lastSession);
    return status;
}

} // namespace

FocusStatus FocusStatus::decode(const QByteArray &bytes, Instant receivedAt)
{
    FocusStatus status = readStatus(JSONReader::parseObject(bytes));
    status.receivedAt = receivedAt;
    return status;
}

} // namespace tavolet
