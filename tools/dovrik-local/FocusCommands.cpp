/*
 * Runs the commands that start, pause, re-plan and finish a member's focus session. Their state
 * lives in the database: start opens a session, the break and plan commands change the running
 * one, and finish writes its end, outcome and counted seconds. A changing command checks its
 * input, then whether the stored state allows the change, and throws a ServiceError before
 * changing any row if not. It then returns a status answer built after its writes; only start can
 * return an older one, kept under an operation key. Finishing with "continue" leaves carry-over
 * rows, which the next start clears.
 */
#include "FocusCommands.h"

#include "Input.h"
#include "Request.h"
#include "Schema.h"
#include "ServiceError.h"
#include "StatusDocument.h"
#include "focus/BreakMemo.h"
#include "focus/FocusMinutes.h"

#include <QSet>
#include <limits>

using namespace Qt::StringLiterals;

namespace tavolet::dovrik::FocusCommands {

namespace {

// Matched exactly, including case. The error texts in breakStart and finish spell out the words of
// these two sets, so a new value has to be added there too.
const QSet<QString> breakReasons { u"restroom"_s, u"meeting"_s, u"walk"_s, u"other"_s };
const QSet<QString> outcomes { u"done"_s, u"continue"_s, u"stop"_s };

ServiceError noSession()
{
    return ServiceError::conflict(u"FOCUS_NO_ACTIVE_SESSION"_s, u"진행 중인 집중이 없어요."_s);
}

ServiceError sessionActive()
{
    return ServiceError::conflict(u"FOCUS_SESSION_ACTIVE"_s, u"이미 진행 중인 집중이 있어요."_s);
}

QByteArray statusAnswer(const Request &request)
{
    return QByteArray::fromStdString(StatusDocument::answer(request.db.handle(), request.now));
}

using StatusDocument::Running;

// Callers get a session or an exception, so none of them tests for absence. Commands with input
// call this after checking it, so bad input is reported ahead of a missing session.
Running requireSession(const Request &request)
{
    const std::optional<Running> session = StatusDocument::running(request.db.handle());
    if (!session)
        throw noSession();
    return *session;
}

// Returns whether a break was running.
bool endRunningBreak(const Request &request, qint64 sessionId)
{
    // The end is clamped to the start, so a clock that moved back gives a break of zero length:
    // started at 5000 and ended at 4000, it is stored as 5000 to 5000.
    request.db
        .prepare(
            "UPDATE breaks SET ended_at = max(?2, started_at) WHERE session_id = ?1 AND ended_at IS NULL")
        ->bind(1, sessionId)
        .bind(2, request.now)
        .run();
    // The count belongs to the UPDATE above, so no other write may come between them. breakEnd
    // turns false into a conflict, while finish ignores it because a session may well end outside
    // a break.
    return request.db.changes() > 0;
}

// A session item as it is stored: a scrum item of the member (text = the line the board shows
// for it) or a free text.
struct StartItem
{
    QString kind;
    std::optional<qint64> scrumId;
    std::optional<qint64> itemId;
    QString text;
};

QList<StartItem> readStartItems(const Input &input)
{
    const QList<Input> entries = input.objects(u"items"_s);
    if (entries.isEmpty())
        throw ServiceError::invalid(u"집중할 업무를 하나 이상 골라 주세요."_s);
    if (entries.size() > maxItems)
        throw ServiceError::invalid(
            u"업무는 한 번에 "_s + QString::number(maxItems) + u"개까지 고를 수 있어요."_s);
    QList<StartItem> items;
    for (const Input &entry : entries) {
        // Either key makes the entry a scrum item, and both are then required: an entry with only
        // itemId fails with a message naming scrumId. Kind and text stay empty until
        // resolveScrumItems fills them.
        if (entry.has(u"scrumId"_s) || entry.has(u"itemId"_s)) {
            items.append({ QString(), entry.id(u"scrumId"_s), entry.id(u"itemId"_s), QString() });
            continue;
        }
        // Trimmed before both checks, so blanks alone count as empty and blanks around the text do
        // not use up the limit.
        const QString text = entry.text(u"text"_s).trimmed();
        if (text.isEmpty())
            throw ServiceError::invalid(u"업무 내용을 입력해 주세요."_s);
        if (text.size() > maxTextLength)
            throw ServiceError::invalid(QString::number(maxTextLength) + u"자까지 입력할 수 있어요."_s);
        items.append({ u"text"_s, std::nullopt, std::nullopt, text });
    }
    return items;
}

// Fills kind and text of the scrum items from the store; an item that is not the member's
// (or no longer exists) refuses the whole start.
void resolveScrumItems(const Request &request, QList<StartItem> &items)
{
    // The joins tie the item to the given scrum and the scrum to the member, so a matching item id
    // alone is not enough. The issue is a LEFT JOIN because an item without one must still be
    // found.
    auto lookup = request.db.prepare(R"sql(
        SELECT it.kind, it.text, i.identifier, i.name
        FROM scrum_items it JOIN scrums s ON s.id = it.scrum_id LEFT JOIN issues i ON i.id = it.issue_id
        WHERE it.id = ?1 AND it.scrum_id = ?2 AND s.member_id = ?3)sql");
    for (StartItem &item : items) {
        // readStartItems sets both ids or neither, so this test also covers the scrumId
        // dereferenced below.
        if (!item.itemId)
            continue;
        lookup->reset();
        lookup->bind(1, *item.itemId).bind(2, *item.scrumId).bind(3, Schema::memberId);
        if (!lookup->next())
            throw ServiceError::itemNotFound();
        item.kind = lookup->text(0);
        const QString text = lookup->text(1);
        const QString identifier = lookup->optionalText(2).value_or(QString());
        // The item's own text wins over the issue's name. With identifier "T-7", no text and the
        // name "Login" the line becomes "T-7 · Login"; without a name it is just "T-7", and with
        // none of the three the fixed fallback is used.
        const QString body = text.isEmpty() ? lookup->optionalText(3).value_or(QString()) : text;
        if (identifier.isEmpty())
            item.text = body.isEmpty() ? u"연결이 끊긴 업무"_s : body;
        else
            item.text = body.isEmpty() ? identifier : identifier + u" · "_s + body;
    }
}

// Finds the answer an earlier start stored under this key. Only key and member are compared, not
// the input, so a different start needs a new key. A refused start stores nothing and can be
// repeated with the same key.
std::optional<QByteArray> replay(const Request &request, const QString &key)
{
    auto stored = request.db.prepare("SELECT answer FROM operations WHERE key = ?1 AND member_id = ?2");
    stored->bind(1, key).bind(2, Schema::memberId);
    return stored->next() ? std::optional(stored->text(0).toUtf8()) : std::nullopt;
}

// Takes signed minutes: a plan of 50 with a delta of -10 becomes 40, if the limits allow it, and
// -10 is logged. Start and stepMinutes accept only multiples of the step size, so the changed plan
// is a multiple too.
void changePlan(const Request &request, qint64 delta)
{
    const Running session = requireSession(request);
    // A huge step must read as "too long", not wrap around into "too short".
    qint64 planned = 0;
    if (__builtin_add_overflow(session.plannedMinutes, delta, &planned))
        planned = delta > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    if (planned > FocusMinutes::maximum)
        throw ServiceError::invalid(u"계획은 최대 "_s + QString::number(FocusMinutes::maximum)
            + u"분이에요. 지금 "_s + QString::number(session.plannedMinutes)
            + u"분이라 더 늘릴 수 없어요."_s);
    if (planned < FocusMinutes::minimum)
        throw ServiceError::invalid(u"계획은 최소 "_s + QString::number(FocusMinutes::minimum)
            + u"분이에요. 지금 "_s + QString::number(session.plannedMinutes)
            + u"분이라 더 줄일 수 없어요."_s);
    request.db.prepare("UPDATE sessions SET planned_minutes = ?2 WHERE id = ?1")
        ->bind(1, session.id)
        .bind(2, planned)
        .run();
    // The number of these rows goes into the notice keys, so each accepted change has to add one,
    // even when it brings the plan back to an earlier value.
    request.db.prepare("INSERT INTO extensions(session_id, minutes, at) VALUES(?1, ?2, ?3)")
        ->bind(1, session.id)
        .bind(2, delta)
        .bind(3, request.now)
        .run();
}

// Returns a positive amount and leaves the direction to the caller. Refusing zero and negative
// values keeps an extension from shortening the plan.
qint64 stepMinutes(const Request &request)
{
    const qint64 minutes = Input(request.invocation.input).integer(u"minutes"_s);
    if (minutes <= 0 || minutes % FocusMinutes::stepSize != 0)
        throw ServiceError::invalid(
            u"시간은 "_s + QString::number(FocusMinutes::stepSize) + u"분 단위로만 바꿀 수 있어요."_s);
    return minutes;
}

// Compares the time worked, without breaks, with the plan as it stands at the end. Both edges of
// the window count as on time: for 50 minutes (3000 s), 2939 is early, 2940 to 3300 is on time and
// 3301 is late.
QString timing(qint64 workedSeconds, qint64 plannedMinutes)
{
    const qint64 planned = plannedMinutes * 60;
    if (workedSeconds < planned - 60)
        return u"early"_s;
    return workedSeconds <= planned + 300 ? u"onTime"_s : u"late"_s;
}

// Old rows go first, so leftovers of different sessions never mix. A sessionId of 0 means "clear
// only". Linked items take the scrum item's current text, not the display line saved at the start,
// and an item finished on the board meanwhile is left out.
void replaceCarryOver(const Request &request, qint64 sessionId)
{
    request.db.prepare("DELETE FROM carry_over WHERE member_id = ?1")->bind(1, Schema::memberId).run();
    if (sessionId == 0)
        return;
    // Open scrum items stay linked; free texts travel as text. Items deleted meanwhile are gone.
    request.db
        .prepare(R"sql(
        INSERT INTO carry_over(member_id, scrum_id, item_id, text)
        SELECT ?2, si.scrum_id, si.item_id, CASE WHEN si.item_id IS NULL THEN si.text ELSE it.text END
        FROM session_items si LEFT JOIN scrum_items it ON it.id = si.item_id
        WHERE si.session_id = ?1 AND ((si.item_id IS NULL AND si.done = 0) OR (it.id IS NOT NULL AND it.done = 0))
        ORDER BY si.position)sql")
        ->bind(1, sessionId)
        .bind(2, Schema::memberId)
        .run();
}

void markSessionItemsDone(const Request &request, qint64 sessionId)
{
    // Has to run before the next UPDATE, because it finds the scrums through items that are still
    // open. A scrum with three such items goes up by one revision, not three, and one whose items
    // were already done keeps its revision.
    request.db
        .prepare(R"sql(
        UPDATE scrums SET revision = revision + 1 WHERE id IN (
            SELECT it.scrum_id FROM session_items si JOIN scrum_items it ON it.id = si.item_id
            WHERE si.session_id = ?1 AND it.done = 0))sql")
        ->bind(1, sessionId)
        .run();
    request.db
        .prepare("UPDATE scrum_items SET done = 1 WHERE done = 0 AND id IN "
                 "(SELECT item_id FROM session_items WHERE session_id = ?1 AND item_id IS NOT NULL)")
        ->bind(1, sessionId)
        .run();
    // Also reaches free texts and items whose scrum item was deleted, which the UPDATE above
    // cannot match.
    request.db.prepare("UPDATE session_items SET done = 1 WHERE session_id = ?1")->bind(1, sessionId).run();
}

// Freezes each item's done mark as it stands at the end, for the last-session record.
void freezeItems(const Request &request, qint64 sessionId)
{
    // For a free text or a deleted scrum item the inner SELECT yields NULL, and coalesce keeps the
    // mark the row already has.
    request.db
        .prepare(R"sql(
        UPDATE session_items SET done = coalesce((SELECT done FROM scrum_items WHERE id = session_items.item_id), done)
        WHERE session_id = ?1)sql")
        ->bind(1, sessionId)
        .run();
}

} // namespace

QByteArray status(const Request &request)
{
    return statusAnswer(request);
}

QByteArray start(const Request &request)
{
    const std::optional<QString> &key = request.invocation.operationKey;
    if (key && (key->isEmpty() || key->size() > 200))
        throw ServiceError::invalid(u"--operation-key 값은 1~200자여야 해요."_s);
    // Comes before the other checks of the request: a repeated start would otherwise meet the
    // session its first run opened and fail as a conflict.
    if (key) {
        if (std::optional<QByteArray> answer = replay(request, *key))
            return *answer;
    }

    const Input input(request.invocation.input);
    const qint64 planned = input.integer(u"plannedMinutes"_s);
    if (planned < FocusMinutes::minimum || planned > FocusMinutes::maximum
        || planned % FocusMinutes::stepSize != 0)
        throw ServiceError::invalid(message(FocusMinutesError::outOfRange));
    QList<StartItem> items = readStartItems(input);

    if (!StatusDocument::enabled(request.db.handle()))
        throw ServiceError::conflict(u"FOCUS_DISABLED"_s, u"집중 기록이 꺼져 있어요."_s);
    if (StatusDocument::running(request.db.handle()))
        throw sessionActive();
    // The last check that can refuse the start. It runs before the first INSERT, so an unknown
    // item leaves no session without its items.
    resolveScrumItems(request, items);

    request.db.prepare("INSERT INTO sessions(member_id, started_at, planned_minutes) VALUES(?1, ?2, ?3)")
        ->bind(1, Schema::memberId)
        .bind(2, request.now)
        .bind(3, planned)
        .run();
    const qint64 sessionId = request.db.lastInsertId();
    auto insert = request.db.prepare("INSERT INTO session_items(session_id, position, kind, scrum_id, "
                                     "item_id, text) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    // The index becomes the position that later queries sort by, which keeps the items in the
    // order of the request.
    for (qsizetype i = 0; i < items.size(); ++i) {
        insert->reset();
        insert->bind(1, sessionId)
            .bind(2, qint64(i))
            .bind(3, items[i].kind)
            .bind(4, items[i].scrumId)
            .bind(5, items[i].itemId)
            .bind(6, items[i].text)
            .run();
    }
    replaceCarryOver(request, 0);

    // Built after the rows above are written. The same answer is returned and stored, so a replay
    // shows the moment of this start, not that of the retry.
    const QByteArray answer = statusAnswer(request);
    if (key) {
        request.db
            .prepare("INSERT INTO operations(key, member_id, answer, created_at) VALUES(?1, ?2, ?3, ?4)")
            ->bind(1, *key)
            .bind(2, Schema::memberId)
            .bind(3, QString::fromUtf8(answer))
            .bind(4, request.now)
            .run();
    }
    return answer;
}

QByteArray breakStart(const Request &request)
{
    const Input input(request.invocation.input);
    const QString reason = input.text(u"reason"_s);
    if (!breakReasons.contains(reason))
        throw ServiceError::invalid(u"휴식 이유는 restroom, meeting, walk, other 중 하나여야 해요."_s);
    QString memo;
    if (const std::optional<QString> raw = input.optionalText(u"memo"_s)) {
        const BreakMemo::Result checked = BreakMemo::validate(*raw);
        if (const auto *problem = std::get_if<BreakMemo::Problem>(&checked))
            throw ServiceError::invalid(BreakMemo::message(*problem));
        memo = std::get<QString>(checked);
    }
    const Running session = requireSession(request);
    // A session has at most one open break; breakEnd and the status document rely on that, as
    // neither picks between several.
    auto running = request.db.prepare("SELECT 1 FROM breaks WHERE session_id = ?1 AND ended_at IS NULL");
    running->bind(1, session.id);
    if (running->next())
        throw ServiceError::conflict(u"FOCUS_BREAK_ACTIVE"_s, u"이미 휴식 중이에요."_s);
    request.db.prepare("INSERT INTO breaks(session_id, reason, memo, started_at) VALUES(?1, ?2, ?3, ?4)")
        ->bind(1, session.id)
        .bind(2, reason)
        .bind(3, memo)
        .bind(4, request.now)
        .run();
    return statusAnswer(request);
}

QByteArray breakEnd(const Request &request)
{
    if (!endRunningBreak(request, requireSession(request).id))
        throw ServiceError::conflict(u"FOCUS_NO_ACTIVE_BREAK"_s, u"진행 중인 휴식이 없어요."_s);
    return statusAnswer(request);
}

// Closes an open break first, then settles the items and the carry-over by outcome, and writes the
// session row last. "done" completes the linked scrum items as well; "continue" and "stop" only
// record their marks, and differ in whether open items are carried over.
QByteArray finish(const Request &request)
{
    const QString outcome = Input(request.invocation.input).text(u"outcome"_s);
    if (!outcomes.contains(outcome))
        throw ServiceError::invalid(u"마치는 방법은 done, continue, stop 중 하나여야 해요."_s);
    const Running session = requireSession(request);

    endRunningBreak(request, session.id);
    if (outcome == u"done"_s) {
        markSessionItemsDone(request, session.id);
        replaceCarryOver(request, 0);
    } else {
        freezeItems(request, session.id);
        replaceCarryOver(request, outcome == u"continue"_s ? session.id : 0);
    }
    // The last-session record reads these figures from the row and does not count them again, so
    // they are taken at the same `now` that ends the session.
    const StatusDocument::Seconds counted
        = StatusDocument::seconds(request.db.handle(), session.id, session.startedAt, request.now);
    // Setting ended_at is what ends the session. It is clamped to the start for the same reason as
    // the end of a break.
    request.db
        .prepare("UPDATE sessions SET ended_at = ?2, outcome = ?3, timing = ?4, worked_seconds = ?5, "
                 "elapsed_seconds = ?6 WHERE id = ?1")
        ->bind(1, session.id)
        .bind(2, std::max(request.now, session.startedAt))
        .bind(3, outcome)
        .bind(4, timing(counted.worked, session.plannedMinutes))
        .bind(5, counted.worked)
        .bind(6, counted.elapsed)
        .run();
    return statusAnswer(request);
}

QByteArray extend(const Request &request)
{
    changePlan(request, stepMinutes(request));
    return statusAnswer(request);
}

QByteArray shorten(const Request &request)
{
    // The step is positive, so negating it cannot overflow.
    changePlan(request, -stepMinutes(request));
    return statusAnswer(request);
}

QByteArray settingsSet(const Request &request)
{
    const bool enabled = Input(request.invocation.input).boolean(u"enabled"_s);
    // Only switching off is refused during a session, since the running one would go on with
    // recording disabled. Switching on is accepted at any time.
    if (!enabled && StatusDocument::running(request.db.handle()))
        throw ServiceError::conflict(u"FOCUS_SESSION_ACTIVE"_s, u"집중 중에는 기록을 끌 수 없어요."_s);
    request.db.setMeta(u"focusEnabled"_s, enabled ? u"1"_s : u"0"_s);
    return statusAnswer(request);
}

} // namespace tavolet::dovrik::FocusCommands
