/*
 * Reads the focus tables and turns them into the JSON status document; nothing here writes. A
 * session or break without ended_at counts as running, and times are stored in milliseconds but
 * reported as ISO text or whole seconds. status looks up the running session once and hands it to
 * runningSession, which counts its seconds up to `now`. The last finished session is built from
 * the figures saved in its row instead, so it does not change as time passes.
 */
#include "FocusDocument.h"

#include "Database.h"
#include "Schema.h"
#include "ServiceClock.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavolet::dovrik::FocusDocument {

namespace {

// Whole seconds, floored: a negative span (clock moved back) counts as nothing.
qint64 wholeSeconds(qint64 ms)
{
    return ms <= 0 ? 0 : ms / 1000;
}

// The notice keys carry the plan and how often it changed, so an extension or a shortening
// always yields new keys and the app treats the new end as a new event.
QJsonArray notices(qint64 plannedMinutes, qint64 planChanges)
{
    // The count matters when a plan returns to an earlier length: 50, extended to 60 and shortened
    // to 50 again, gives "half-50-0", "half-60-1" and "half-50-2".
    const QString suffix = u'-' + QString::number(plannedMinutes) + u'-' + QString::number(planChanges);
    const qint64 planned = plannedMinutes * 60;
    QJsonArray list;
    // Notice points are in worked seconds, so a break postpones them. A plan of 50 minutes gets
    // halfway at 1500 and the end at 3000.
    list.append(QJsonObject { { u"key"_s, u"half"_s + suffix }, { u"kind"_s, u"halfway"_s },
        { u"atWorkedSeconds"_s, planned / 2 },
        { u"message"_s, u"계획한 시간의 절반이 지났어요. 잘하고 있어요!"_s } });
    // Shorter plans get no wrap-up notice. A plan of 90 minutes has it at 4800 of 5400 seconds,
    // the ten minutes its message speaks of; at exactly 60 it comes at 3000, after halfway at
    // 1800.
    if (plannedMinutes >= 60) {
        list.append(QJsonObject { { u"key"_s, u"wrap-up"_s + suffix }, { u"kind"_s, u"wrapUp"_s },
            { u"atWorkedSeconds"_s, planned - 600 },
            { u"message"_s, u"10분 남았어요. 마무리할 준비를 해요."_s } });
    }
    list.append(QJsonObject { { u"key"_s, u"end"_s + suffix }, { u"kind"_s, u"end"_s },
        { u"atWorkedSeconds"_s, planned },
        { u"message"_s,
            u"계획한 "_s + QString::number(plannedMinutes)
                + u"분이 끝났어요. 어떻게 마칠지 골라 주세요."_s } });
    return list;
}

// A missing id leaves the key out instead of writing null, so a free text is recognised by having
// no ids.
void putId(QJsonObject &object, const QString &key, std::optional<qint64> id)
{
    if (id)
        object.insert(key, *id);
}

// Items of a running session show the scrum item's current done mark; a finished session
// keeps the marks it ended with.
QJsonArray sessionItems(const Database &db, qint64 sessionId, bool live)
{
    // The text comes from the session's own row, so later edits on the board do not show here. If
    // the scrum item was deleted, the live view falls back to the mark stored with the session.
    auto rows = db.prepare(R"sql(
        SELECT si.kind, si.scrum_id, si.item_id, si.text,
               CASE WHEN ?2 AND it.id IS NOT NULL THEN it.done ELSE si.done END
        FROM session_items si LEFT JOIN scrum_items it ON it.id = si.item_id
        WHERE si.session_id = ?1 ORDER BY si.position)sql");
    rows->bind(1, sessionId).bind(2, live);
    QJsonArray items;
    while (rows->next()) {
        QJsonObject item { { u"kind"_s, rows->text(0) }, { u"text"_s, rows->text(3) },
            { u"done"_s, rows->integer(4) != 0 } };
        putId(item, u"scrumId"_s, rows->optionalInteger(1));
        putId(item, u"itemId"_s, rows->optionalInteger(2));
        items.append(item);
    }
    return items;
}

qint64 planChanges(const Database &db, qint64 sessionId)
{
    auto count = db.prepare("SELECT count(*) FROM extensions WHERE session_id = ?1");
    // count(*) yields a row even when nothing matches, so the result of next() needs no check.
    count->bind(1, sessionId).next();
    return count->integer(0);
}

QJsonObject runningSession(const Database &db, const Running &session, qint64 now)
{
    const qint64 id = session.id;
    const qint64 startedAt = session.startedAt;
    const qint64 plannedMinutes = session.plannedMinutes;
    const Seconds counted = seconds(db, id, startedAt, now);

    QJsonObject object { { u"id"_s, id }, { u"startedAt"_s, ServiceClock::iso(startedAt) },
        { u"plannedMinutes"_s, plannedMinutes }, { u"workedSeconds"_s, counted.worked },
        { u"elapsedSeconds"_s, counted.elapsed }, { u"items"_s, sessionItems(db, id, true) },
        { u"notices"_s, notices(plannedMinutes, planChanges(db, id)) } };

    auto activeBreak = db.prepare(
        "SELECT id, reason, memo, started_at FROM breaks WHERE session_id = ?1 AND ended_at IS NULL");
    activeBreak->bind(1, id);
    // The key exists only during a break. Its memo is included even when empty, unlike in the
    // breaks of the last session.
    if (activeBreak->next()) {
        object.insert(u"activeBreak"_s,
            QJsonObject { { u"id"_s, activeBreak->integer(0) }, { u"reason"_s, activeBreak->text(1) },
                { u"memo"_s, activeBreak->text(2) },
                { u"startedAt"_s, ServiceClock::iso(activeBreak->integer(3)) } });
    }
    return object;
}

QJsonArray carryOver(const Database &db)
{
    auto rows
        = db.prepare("SELECT scrum_id, item_id, text FROM carry_over WHERE member_id = ?1 ORDER BY position");
    rows->bind(1, Schema::memberId);
    QJsonArray list;
    while (rows->next()) {
        QJsonObject entry;
        putId(entry, u"scrumId"_s, rows->optionalInteger(0));
        putId(entry, u"itemId"_s, rows->optionalInteger(1));
        if (const auto text = rows->optionalText(2))
            entry.insert(u"text"_s, *text);
        list.append(entry);
    }
    return list;
}

// Picks the session that ended last, with the higher id winning a tie, and gives JSON null when
// none has finished.
QJsonValue lastSession(const Database &db)
{
    auto session = db.prepare(R"sql(
        SELECT id, member_id, started_at, ended_at, planned_minutes, worked_seconds, elapsed_seconds, outcome, timing
        FROM sessions WHERE member_id = ?1 AND ended_at IS NOT NULL ORDER BY ended_at DESC, id DESC LIMIT 1)sql");
    session->bind(1, Schema::memberId);
    if (!session->next())
        return QJsonValue::Null;
    const qint64 id = session->integer(0);
    QJsonObject object { { u"id"_s, id }, { u"memberId"_s, session->integer(1) },
        { u"startedAt"_s, ServiceClock::iso(session->integer(2)) },
        { u"endedAt"_s, ServiceClock::iso(session->integer(3)) },
        { u"plannedMinutes"_s, session->integer(4) }, { u"workedSeconds"_s, session->integer(5) },
        { u"elapsedSeconds"_s, session->integer(6) }, { u"outcome"_s, session->text(7) },
        { u"timing"_s, session->text(8) }, { u"items"_s, sessionItems(db, id, false) } };

    QJsonArray breaks;
    auto breakRows = db.prepare("SELECT reason, memo, started_at, ended_at FROM breaks WHERE session_id = ?1 "
                                "ORDER BY started_at, id");
    breakRows->bind(1, id);
    while (breakRows->next()) {
        const qint64 startedAt = breakRows->integer(2);
        const qint64 endedAt = breakRows->integer(3);
        // Each break is floored on its own, so the sum can fall short of elapsed minus worked: two
        // breaks of 1.5 s show 1 each, while seconds() subtracts the full 3 s.
        QJsonObject entry { { u"reason"_s, breakRows->text(0) },
            { u"startedAt"_s, ServiceClock::iso(startedAt) }, { u"endedAt"_s, ServiceClock::iso(endedAt) },
            { u"seconds"_s, wholeSeconds(endedAt - startedAt) } };
        if (const QString memo = breakRows->text(1); !memo.isEmpty())
            entry.insert(u"memo"_s, memo);
        breaks.append(entry);
    }
    object.insert(u"breaks"_s, breaks);

    QJsonArray extensions;
    auto extensionRows
        = db.prepare("SELECT minutes, at FROM extensions WHERE session_id = ?1 ORDER BY at, id");
    extensionRows->bind(1, id);
    while (extensionRows->next()) {
        extensions.append(QJsonObject { { u"minutes"_s, extensionRows->integer(0) },
            { u"at"_s, ServiceClock::iso(extensionRows->integer(1)) } });
    }
    object.insert(u"extensions"_s, extensions);
    return object;
}

} // namespace

// Subtracts in milliseconds and floors only at the end. With 100200 ms elapsed and 30500 ms of
// breaks, worked is 69 s; flooring both first would give 70.
Seconds seconds(const Database &db, qint64 sessionId, qint64 startedAt, qint64 now)
{
    // max() keeps each break at zero or more. Without it, a running break that starts after `now`,
    // because the clock moved back, would add to the worked time.
    auto breaks = db.prepare("SELECT coalesce(sum(max(coalesce(ended_at, ?2), started_at) - started_at), 0) "
                             "FROM breaks WHERE session_id = ?1");
    breaks->bind(1, sessionId).bind(2, now).next();
    const qint64 elapsedMs = now - startedAt;
    return { wholeSeconds(elapsedMs), wholeSeconds(elapsedMs - breaks->integer(0)) };
}

// The query does not limit or sort, so it relies on start refusing a second session while one is
// running.
std::optional<Running> running(const Database &db)
{
    auto session = db.prepare(
        "SELECT id, started_at, planned_minutes FROM sessions WHERE member_id = ?1 AND ended_at IS NULL");
    session->bind(1, Schema::memberId);
    if (!session->next())
        return std::nullopt;
    return Running { session->integer(0), session->integer(1), session->integer(2) };
}

bool enabled(const Database &db)
{
    // An absent setting counts as on, so a new store records without setup. A stored value other
    // than "1" reads as off.
    return db.meta(u"focusEnabled"_s).value_or(u"1"_s) == u"1"_s;
}

// The top-level keys are present in every document; without a running or finished session,
// "session" or "lastSession" is null and not left out.
QJsonObject status(const Database &db, qint64 now)
{
    const std::optional<Running> session = running(db);
    return { { u"enabled"_s, enabled(db) }, { u"serverNow"_s, ServiceClock::iso(now) },
        { u"carryOver"_s, carryOver(db) }, { u"lastSession"_s, lastSession(db) },
        { u"session"_s, session ? QJsonValue(runningSession(db, *session, now)) : QJsonValue::Null } };
}

} // namespace tavolet::dovrik::FocusDocument
