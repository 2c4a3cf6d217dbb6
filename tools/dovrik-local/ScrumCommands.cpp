/*
 * Reads and edits the local member's daily scrums and their item lists. The commands run inside
 * the transaction opened by their caller, so a thrown ServiceError ends them before that caller
 * commits. Changing the items of an existing scrum also raises its revision, which save can
 * compare with the one the client last saw. save validates the complete list before writing any
 * row, while autofill only adds matching sprint issues and leaves present items alone.
 */
#include "ScrumCommands.h"

#include "Answer.h"
#include "Input.h"
#include "Request.h"
#include "Schema.h"
#include "ScrumDocument.h"
#include "ServiceError.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <cstdio>
#include <thread>

using namespace Qt::StringLiterals;

namespace tavolet::dovrik::ScrumCommands {

namespace {

ServiceError scrumNotFound()
{
    return ServiceError::notFound(u"SCRUM_NOT_FOUND"_s, u"스크럼을 찾을 수 없어요."_s);
}

struct ScrumRow
{
    qint64 id = 0;
    qint64 projectId = 0;
    QString date;
    qint64 revision = 0;
};

// The member filter makes another member's scrum look the same as a missing one, so commands that
// start here cannot touch it.
std::optional<ScrumRow> findScrum(const Request &request, qint64 scrumId)
{
    auto row = request.db.prepare(
        "SELECT project_id, date, revision FROM scrums WHERE id = ?1 AND member_id = ?2");
    row->bind(1, scrumId).bind(2, Schema::memberId);
    if (!row->next())
        return std::nullopt;
    return ScrumRow { scrumId, row->integer(0), row->text(1), row->integer(2) };
}

// Called once per changed scrum, however many items changed: a scrum starts at revision 1, so one
// that autofill creates and fills with three issues ends at 2.
void bumpRevision(const Request &request, qint64 scrumId)
{
    request.db.prepare("UPDATE scrums SET revision = revision + 1 WHERE id = ?1")->bind(1, scrumId).run();
}

// Sprints of the project running on the date (inclusive at both ends).
const char *const activeSprintIssues = R"sql(
    SELECT i.id, i.identifier, i.name, i.priority, i.due_on, i.assignee_id, i.state
    FROM issues i JOIN sprints sp ON sp.id = i.sprint_id
    WHERE sp.project_id = ?1 AND sp.starts_on <= ?2 AND sp.ends_on >= ?2 AND i.state <> 'done'
    ORDER BY CASE i.priority WHEN '긴급' THEN 0 WHEN '높음' THEN 1 WHEN '보통' THEN 2 WHEN '낮음' THEN 3 ELSE 4 END,
             i.identifier)sql";

struct ListShape
{
    qint64 count = 0;
    qint64 nextPosition = 0;
};

// Count and next position differ once positions have gaps: 0, 1 and 4 give a count of 3 and a next
// position of 5. The aggregate query yields one row even for an empty scrum, where coalesce turns
// the NULL maximum into 0.
ListShape listShape(const Request &request, qint64 scrumId)
{
    auto shape = request.db.prepare(
        "SELECT count(*), coalesce(max(position) + 1, 0) FROM scrum_items WHERE scrum_id = ?1");
    shape->bind(1, scrumId).next();
    return { shape->integer(0), shape->integer(1) };
}

qint64 insertScrum(const Request &request, qint64 projectId, const QString &date)
{
    request.db.prepare("INSERT INTO scrums(project_id, member_id, date) VALUES(?1, ?2, ?3)")
        ->bind(1, projectId)
        .bind(2, Schema::memberId)
        .bind(3, date)
        .run();
    return request.db.lastInsertId();
}

// One item of a save request, checked against the scrum it replaces.
struct SavedItem
{
    std::optional<qint64> id;
    QString kind;
    QString text;
    bool done = false;
    // Stays empty for whirlwind items, so saving one clears any issue the row was linked to
    // before.
    std::optional<qint64> issueId;
};

// Looks at the project only, so save can also link an issue that is done or outside a running
// sprint.
std::optional<qint64> issueOf(const Request &request, qint64 projectId, const QString &identifier)
{
    auto issue = request.db.prepare("SELECT id FROM issues WHERE project_id = ?1 AND identifier = ?2");
    issue->bind(1, projectId).bind(2, identifier);
    return issue->next() ? std::optional(issue->integer(0)) : std::nullopt;
}

// The scrum's current items: item id → its issue.
using ExistingItems = QHash<qint64, std::optional<qint64>>;

ExistingItems existingItems(const Request &request, qint64 scrumId)
{
    ExistingItems existing;
    auto rows = request.db.prepare("SELECT id, issue_id FROM scrum_items WHERE scrum_id = ?1");
    rows->bind(1, scrumId);
    while (rows->next())
        existing.insert(rows->integer(0), rows->optionalInteger(1));
    return existing;
}

// Validates without writing, entry by entry, and stops at the first problem. The returned order
// becomes the stored order. An entry describes its item in full: text or done left out of a kept
// item resets it to empty or false instead of keeping the old value.
QList<SavedItem> readSavedItems(
    const Request &request, const ScrumRow &scrum, const ExistingItems &existing, const Input &input)
{
    const QList<Input> entries = input.objects(u"items"_s);
    if (entries.size() > maxItems)
        throw ServiceError::invalid(
            u"스크럼 하나에는 업무를 "_s + QString::number(maxItems) + u"개까지 둘 수 있어요."_s);

    QList<SavedItem> items;
    QSet<qint64> seenIds;
    QSet<qint64> seenIssues;
    for (const Input &entry : entries) {
        SavedItem item;
        item.id = entry.optionalId(u"id"_s);
        // existing holds this scrum's items only, so an id from another scrum is rejected here;
        // writeItems relies on that, as its UPDATE matches by id alone.
        if (item.id && !existing.contains(*item.id))
            throw ServiceError::itemNotFound();
        if (item.id && seenIds.contains(*item.id))
            throw ServiceError::invalid(u"같은 업무가 두 번 들어 있어요."_s);
        item.kind = entry.text(u"kind"_s);
        if (item.kind != u"sprint"_s && item.kind != u"whirlwind"_s)
            throw ServiceError::invalid(u"업무 종류는 sprint 또는 whirlwind여야 해요."_s);
        item.text = entry.optionalText(u"text"_s).value_or(QString()).trimmed();
        if (item.text.size() > maxTextLength)
            throw ServiceError::invalid(QString::number(maxTextLength) + u"자까지 입력할 수 있어요."_s);
        item.done = entry.optionalBoolean(u"done"_s).value_or(false);
        // A whirlwind item needs text, and an issueReference sent with it is ignored. A sprint
        // item needs either a reference or, when it is kept, the link in its stored row.
        if (item.kind == u"whirlwind"_s) {
            if (item.text.isEmpty())
                throw ServiceError::invalid(u"회오리 업무를 입력해 주세요."_s);
        } else if (const std::optional<QString> reference = entry.optionalText(u"issueReference"_s)) {
            item.issueId = issueOf(request, scrum.projectId, *reference);
            if (!item.issueId)
                throw ServiceError::invalid(u"이 프로젝트에 없는 이슈예요: "_s + reference->left(80));
        } else if (item.id) {
            // The stored link may be empty, because deleting an issue sets it to NULL; such an
            // item is kept without one.
            item.issueId = existing.value(*item.id);
        } else {
            throw ServiceError::invalid(u"새 스프린트 업무에는 issueReference가 필요해요."_s);
        }
        // Compares resolved ids, so a new reference also collides with a kept item that already
        // has that issue, in whichever order the two come.
        if (item.issueId && seenIssues.contains(*item.issueId))
            throw ServiceError::invalid(u"같은 이슈를 두 번 넣을 수 없어요."_s);
        if (item.id)
            seenIds.insert(*item.id);
        if (item.issueId)
            seenIssues.insert(*item.issueId);
        items.append(item);
    }
    return items;
}

void pauseForFaultTest()
{
    const QByteArray pause = qgetenv(pauseInSaveVariable);
    if (pause.isEmpty())
        return;
    std::fputs("dovrik-local: paused inside save\n", stderr);
    std::fflush(stderr);
    std::this_thread::sleep_for(std::chrono::milliseconds(pause.toLongLong()));
}

// Kept rows are updated in place so their ids survive, and positions become 0, 1, 2 and so on
// without gaps. Stored items 7, 8, 9 saved as 9, new, 7 lead to 8 being deleted, 9 moving to
// position 0, an insert at 1 and 7 landing at 2. An empty list deletes all the items.
void writeItems(
    const Request &request, qint64 scrumId, const ExistingItems &existing, const QList<SavedItem> &items)
{
    // Rows that are not in the new list go; the rest are rewritten in the new order.
    QSet<qint64> keep;
    for (const SavedItem &item : items) {
        if (item.id)
            keep.insert(*item.id);
    }
    auto remove = request.db.prepare("DELETE FROM scrum_items WHERE scrum_id = ?1 AND id = ?2");
    for (auto it = existing.cbegin(); it != existing.cend(); ++it) {
        if (keep.contains(it.key()))
            continue;
        remove->reset();
        remove->bind(1, scrumId).bind(2, it.key()).run();
    }

    auto update = request.db.prepare(
        "UPDATE scrum_items SET position = ?2, kind = ?3, text = ?4, done = ?5, issue_id = ?6 WHERE id = ?1");
    auto insert = request.db.prepare("INSERT INTO scrum_items(scrum_id, position, kind, text, done, "
                                     "issue_id) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    for (qsizetype i = 0; i < items.size(); ++i) {
        // With five items this pauses before index 2, after two writes; with one it pauses before
        // the first, and an empty list does not pause at all.
        if (i == items.size() / 2)
            pauseForFaultTest();
        const SavedItem &item = items.at(i);
        // Both statements take the same values in parameters 2 to 6, but parameter 1 is the item's
        // id in the UPDATE and the scrum's id in the INSERT.
        Statement &statement = item.id ? *update : *insert;
        statement.reset();
        statement.bind(1, item.id ? *item.id : scrumId)
            .bind(2, qint64(i))
            .bind(3, item.kind)
            .bind(4, item.text)
            .bind(5, item.done)
            .bind(6, item.issueId)
            .run();
    }
}

QJsonObject candidate(const Statement &row)
{
    QJsonObject object { { u"identifier"_s, row.text(1) }, { u"name"_s, row.text(2) } };
    if (const auto priority = row.optionalText(3))
        object.insert(u"priority"_s, *priority);
    if (const auto due = row.optionalText(4))
        object.insert(u"date"_s, *due);
    if (const auto assignee = row.optionalInteger(5))
        object.insert(u"assigneeId"_s, *assignee);
    return object;
}

} // namespace

QByteArray mine(const Request &request)
{
    return Answer::bare(ScrumDocument::mine(request.db, Input(request.invocation.input).date(u"date"_s)));
}

// Works in two passes: first it finds or creates a scrum for each of the member's projects with a
// sprint running on the date, then it fills those scrums. Issues already linked are skipped, so a
// repeat with unchanged data adds nothing.
QByteArray autofill(const Request &request)
{
    const QString date = Input(request.invocation.input).date(u"date"_s);
    QJsonArray created;
    QJsonArray added;

    // EXISTS keeps a project to one row even when two of its sprints overlap on the date; the
    // outer join leaves s.id NULL where the scrum has still to be created.
    auto projects = request.db.prepare(R"sql(
        SELECT p.id, s.id FROM projects p
        JOIN project_members pm ON pm.project_id = p.id AND pm.member_id = ?1
        LEFT JOIN scrums s ON s.project_id = p.id AND s.member_id = ?1 AND s.date = ?2
        WHERE EXISTS (SELECT 1 FROM sprints sp WHERE sp.project_id = p.id AND sp.starts_on <= ?2 AND sp.ends_on >= ?2)
        ORDER BY p.id)sql");
    projects->bind(1, Schema::memberId).bind(2, date);
    QList<std::pair<qint64, qint64>> scrums; // project → scrum
    while (projects->next()) {
        const qint64 projectId = projects->integer(0);
        std::optional<qint64> scrumId = projects->optionalInteger(1);
        if (!scrumId) {
            scrumId = insertScrum(request, projectId, date);
            created.append(QJsonObject { { u"scrumId"_s, *scrumId }, { u"projectId"_s, projectId } });
        }
        scrums.append({ projectId, *scrumId });
    }

    auto issues = request.db.prepare(activeSprintIssues);
    auto linked = request.db.prepare("SELECT 1 FROM scrum_items WHERE scrum_id = ?1 AND issue_id = ?2");
    auto insert = request.db.prepare("INSERT INTO scrum_items(scrum_id, position, kind, text, done, "
                                     "issue_id) VALUES(?1, ?2, 'sprint', '', 0, ?3)");
    for (const auto &[projectId, scrumId] : scrums) {
        auto [count, position] = listShape(request, scrumId);
        const qint64 before = count;
        issues->reset();
        issues->bind(1, projectId).bind(2, date);
        // Issues come in priority order, so when only two places are left under maxItems, the two
        // highest-ranked matches take them.
        while (issues->next() && count < maxItems) {
            // An unassigned issue gives an empty optional, which also differs from memberId and is
            // skipped.
            if (issues->optionalInteger(5) != Schema::memberId || issues->text(6) != u"in_progress"_s)
                continue;
            linked->reset();
            linked->bind(1, scrumId).bind(2, issues->integer(0));
            if (linked->next())
                continue;
            insert->reset();
            insert->bind(1, scrumId).bind(2, position++).bind(3, issues->integer(0)).run();
            ++count;
            added.append(QJsonObject { { u"scrumId"_s, scrumId }, { u"itemId"_s, request.db.lastInsertId() },
                { u"issueReference"_s, issues->text(1) } });
        }
        // A scrum that gained nothing keeps its revision, so a client holding that revision can
        // still save.
        if (count != before)
            bumpRevision(request, scrumId);
    }

    QJsonObject document = ScrumDocument::mine(request.db, date);
    document.insert(u"created"_s, created);
    document.insert(u"added"_s, added);
    return Answer::data(document);
}

QByteArray candidates(const Request &request)
{
    const std::optional<ScrumRow> scrum
        = findScrum(request, Input(request.invocation.input).id(u"scrumId"_s));
    if (!scrum)
        throw scrumNotFound();
    // Nothing is filtered by assignee or by what the scrum already holds, so an issue linked to it
    // can appear here as well.
    auto issues = request.db.prepare(activeSprintIssues);
    issues->bind(1, scrum->projectId).bind(2, scrum->date);
    QJsonArray list;
    while (issues->next())
        list.append(candidate(*issues));
    return Answer::data({ { u"issues"_s, list } });
}

QByteArray check(const Request &request)
{
    const Input input(request.invocation.input);
    const qint64 scrumId = input.id(u"scrumId"_s);
    const qint64 itemId = input.id(u"itemId"_s);
    const bool done = input.boolean(u"done"_s);
    if (!findScrum(request, scrumId))
        throw ServiceError::itemNotFound();
    request.db.prepare("UPDATE scrum_items SET done = ?3 WHERE id = ?2 AND scrum_id = ?1")
        ->bind(1, scrumId)
        .bind(2, itemId)
        .bind(3, done)
        .run();
    // No row matches when the item is gone or belongs to another scrum. changes reports on the
    // latest statement, so it has to be read before bumpRevision runs its own UPDATE.
    if (request.db.changes() == 0)
        throw ServiceError::itemNotFound();
    bumpRevision(request, scrumId);
    return Answer::bare(ScrumDocument::scrum(request.db, scrumId));
}

QByteArray save(const Request &request)
{
    const Input input(request.invocation.input);
    const std::optional<ScrumRow> scrum = findScrum(request, input.id(u"scrumId"_s));
    if (!scrum)
        throw scrumNotFound();
    // Without an expected revision the save goes ahead and replaces whatever list is stored.
    if (const std::optional<QString> &expected = request.invocation.expectedRevision) {
        bool ok = false;
        // toLongLong sets ok, so it has to stand before the !ok test. Text that is not a number
        // counts as a conflict: "abc" parses as 0 with ok false.
        if (expected->toLongLong(&ok) != scrum->revision || !ok) {
            throw ServiceError::conflict(u"SCRUM_ITEMS_REVISION_CONFLICT"_s,
                u"다른 곳에서 업무 목록이 바뀌었어요. 새로 불러온 뒤 다시 시도해 주세요."_s);
        }
    }
    const ExistingItems existing = existingItems(request, scrum->id);
    const QList<SavedItem> items = readSavedItems(request, *scrum, existing, input);
    writeItems(request, scrum->id, existing, items);
    bumpRevision(request, scrum->id);
    return Answer::data(ScrumDocument::scrum(request.db, scrum->id));
}

QByteArray create(const Request &request)
{
    const Input input(request.invocation.input);
    const qint64 projectId = input.id(u"projectId"_s);
    const QString date = input.date(u"date"_s);
    auto member
        = request.db.prepare("SELECT 1 FROM project_members WHERE project_id = ?1 AND member_id = ?2");
    member->bind(1, projectId).bind(2, Schema::memberId);
    if (!member->next())
        throw ServiceError::notFound(u"PROJECT_NOT_FOUND"_s, u"프로젝트를 찾을 수 없어요."_s);
    // Asked before inserting so that a duplicate is reported as SCRUM_ALREADY_EXISTS instead of
    // running into the table's UNIQUE constraint.
    auto existing
        = request.db.prepare("SELECT 1 FROM scrums WHERE project_id = ?1 AND member_id = ?2 AND date = ?3");
    existing->bind(1, projectId).bind(2, Schema::memberId).bind(3, date);
    if (existing->next())
        throw ServiceError::conflict(u"SCRUM_ALREADY_EXISTS"_s, u"이 날짜의 스크럼이 이미 있어요."_s);
    return Answer::data(ScrumDocument::scrum(request.db, insertScrum(request, projectId, date)));
}

QByteArray projects(const Request &request)
{
    auto rows = request.db.prepare("SELECT p.id, p.name FROM projects p JOIN project_members pm ON "
                                   "pm.project_id = p.id AND pm.member_id = ?1 "
                                   "ORDER BY p.id");
    rows->bind(1, Schema::memberId);
    QJsonArray records;
    while (rows->next())
        records.append(QJsonObject { { u"id"_s, rows->integer(0) }, { u"name"_s, rows->text(1) } });
    return Answer::bare({ { u"records"_s, records } });
}

} // namespace tavolet::dovrik::ScrumCommands
