/*
 * Builds the JSON for scrums from the store and changes nothing in it. mine looks up the local
 * member's scrums of a date and calls scrum for each, and scrum in turn gathers its item list, so
 * a command that edits one scrum can reply with the same shape that the daily list contains.
 */
#include "ScrumDocument.h"

#include "Database.h"
#include "Schema.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavolet::dovrik::ScrumDocument {

namespace {

QJsonArray items(const Database &db, qint64 scrumId)
{
    // The outer join keeps whirlwind items and items whose issue was deleted; an inner join would
    // drop them.
    auto rows = db.prepare(R"sql(
        SELECT it.id, it.kind, it.text, it.done, i.identifier, i.name, i.priority, i.due_on, i.assignee_id
        FROM scrum_items it LEFT JOIN issues i ON i.id = it.issue_id
        WHERE it.scrum_id = ?1 ORDER BY it.position, it.id)sql");
    rows->bind(1, scrumId);
    QJsonArray list;
    while (rows->next()) {
        QJsonObject item { { u"id"_s, rows->integer(0) }, { u"kind"_s, rows->text(1) },
            { u"text"_s, rows->text(2) }, { u"done"_s, rows->integer(3) != 0 } };
        // issues.identifier is NOT NULL, so a null here means that no issue was joined; the item
        // then has no "issue" key.
        if (!rows->isNull(4)) {
            QJsonObject issue { { u"identifier"_s, rows->text(4) }, { u"name"_s, rows->text(5) } };
            if (const auto priority = rows->optionalText(6))
                issue.insert(u"priority"_s, *priority);
            if (const auto due = rows->optionalText(7))
                issue.insert(u"date"_s, *due);
            if (const auto assignee = rows->optionalInteger(8))
                issue.insert(u"assigneeId"_s, *assignee);
            item.insert(u"issue"_s, issue);
        }
        list.append(item);
    }
    return list;
}

} // namespace

// Does not look at the owner, so callers pass an id already tied to the local member. An id with
// no row gives an empty object.
QJsonObject scrum(const Database &db, qint64 scrumId)
{
    auto row = db.prepare("SELECT s.project_id, p.name, s.revision FROM scrums s JOIN projects p ON p.id = "
                          "s.project_id WHERE s.id = ?1");
    row->bind(1, scrumId);
    if (!row->next())
        return {};
    return { { u"scrumId"_s, scrumId }, { u"projectId"_s, row->integer(0) },
        { u"projectName"_s, row->text(1) }, { u"revision"_s, row->integer(2) },
        { u"items"_s, items(db, scrumId) } };
}

QJsonObject mine(const Database &db, const QString &date)
{
    auto rows
        = db.prepare("SELECT id FROM scrums WHERE member_id = ?1 AND date = ?2 ORDER BY project_id, id");
    rows->bind(1, Schema::memberId).bind(2, date);
    QJsonArray scrums;
    while (rows->next())
        scrums.append(scrum(db, rows->integer(0)));
    return { { u"date"_s, date }, { u"memberId"_s, Schema::memberId }, { u"scrums"_s, scrums } };
}

} // namespace tavolet::dovrik::ScrumDocument
