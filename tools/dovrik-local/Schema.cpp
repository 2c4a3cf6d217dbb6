/*
 * Creates the store's tables, seeds the single local member and can empty everything again.
 * upgrade compares SQLite's user_version with the version constant and does its work only when
 * they differ; clear leaves that number alone, so it has to put the member back itself. The
 * foreign keys are declared so that deleting a project or member cascades to the rows it owns,
 * while deleting a sprint or an issue only blanks references to it.
 */
#include "Schema.h"

#include "Database.h"

namespace tavolet::dovrik::Schema {

namespace {

// Two partial unique indexes make the invariants hold in the store itself, whatever a handler
// does: a member has at most one running session, and a session at most one running break.
const char *const createTables = R"sql(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS members(id INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS projects(id INTEGER PRIMARY KEY, name TEXT NOT NULL, key TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS project_members(
  project_id INTEGER NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  member_id INTEGER NOT NULL REFERENCES members(id) ON DELETE CASCADE,
  PRIMARY KEY(project_id, member_id));
CREATE TABLE IF NOT EXISTS sprints(
  id INTEGER PRIMARY KEY,
  project_id INTEGER NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  name TEXT NOT NULL, starts_on TEXT NOT NULL, ends_on TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS issues(
  id INTEGER PRIMARY KEY,
  project_id INTEGER NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  sprint_id INTEGER REFERENCES sprints(id) ON DELETE SET NULL,
  identifier TEXT NOT NULL UNIQUE, name TEXT NOT NULL, priority TEXT, due_on TEXT,
  assignee_id INTEGER REFERENCES members(id) ON DELETE SET NULL,
  state TEXT NOT NULL DEFAULT 'todo' CHECK(state IN ('todo', 'in_progress', 'done')));
CREATE TABLE IF NOT EXISTS scrums(
  id INTEGER PRIMARY KEY,
  project_id INTEGER NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  member_id INTEGER NOT NULL REFERENCES members(id) ON DELETE CASCADE,
  date TEXT NOT NULL, revision INTEGER NOT NULL DEFAULT 1,
  UNIQUE(project_id, member_id, date));
CREATE TABLE IF NOT EXISTS scrum_items(
  id INTEGER PRIMARY KEY,
  scrum_id INTEGER NOT NULL REFERENCES scrums(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  kind TEXT NOT NULL CHECK(kind IN ('sprint', 'whirlwind')),
  text TEXT NOT NULL DEFAULT '', done INTEGER NOT NULL DEFAULT 0,
  issue_id INTEGER REFERENCES issues(id) ON DELETE SET NULL);
CREATE INDEX IF NOT EXISTS scrum_items_by_scrum ON scrum_items(scrum_id, position);
CREATE TABLE IF NOT EXISTS sessions(
  id INTEGER PRIMARY KEY,
  member_id INTEGER NOT NULL REFERENCES members(id) ON DELETE CASCADE,
  started_at INTEGER NOT NULL, planned_minutes INTEGER NOT NULL,
  ended_at INTEGER, outcome TEXT, timing TEXT, worked_seconds INTEGER, elapsed_seconds INTEGER);
CREATE UNIQUE INDEX IF NOT EXISTS one_running_session ON sessions(member_id) WHERE ended_at IS NULL;
CREATE TABLE IF NOT EXISTS session_items(
  session_id INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
  position INTEGER NOT NULL, kind TEXT NOT NULL,
  scrum_id INTEGER, item_id INTEGER, text TEXT NOT NULL DEFAULT '', done INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(session_id, position));
CREATE TABLE IF NOT EXISTS breaks(
  id INTEGER PRIMARY KEY,
  session_id INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
  reason TEXT NOT NULL, memo TEXT NOT NULL DEFAULT '', started_at INTEGER NOT NULL, ended_at INTEGER);
CREATE UNIQUE INDEX IF NOT EXISTS one_running_break ON breaks(session_id) WHERE ended_at IS NULL;
CREATE TABLE IF NOT EXISTS extensions(
  id INTEGER PRIMARY KEY,
  session_id INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
  minutes INTEGER NOT NULL, at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS carry_over(
  position INTEGER PRIMARY KEY,
  member_id INTEGER NOT NULL REFERENCES members(id) ON DELETE CASCADE,
  scrum_id INTEGER, item_id INTEGER, text TEXT);
CREATE TABLE IF NOT EXISTS operations(
  key TEXT PRIMARY KEY, member_id INTEGER NOT NULL, answer TEXT NOT NULL, created_at INTEGER NOT NULL)
  WITHOUT ROWID;
)sql";

// Children come before the tables they reference, so no DELETE leaves a dangling reference or
// relies on a cascade: scrum_items goes before scrums, scrums before projects, projects before
// members. A table added to createTables needs a place here too, or clear may leave its rows
// behind.
const char *const tablesInDeleteOrder[]
    = { "operations", "carry_over", "extensions", "breaks", "session_items", "sessions", "scrum_items",
          "scrums", "issues", "sprints", "project_members", "projects", "members", "meta" };

// Scrums, sessions and memberships refer to a member by foreign key, so this row has to exist
// before any of them is written for the local user. OR IGNORE lets the call be repeated: an
// existing row with that id stays as it is, name included.
void insertMember(const Database &db)
{
    db.prepare("INSERT OR IGNORE INTO members(id, name) VALUES(?1, ?2)")
        ->bind(1, memberId)
        .bind(2, QStringLiteral("김하늘"))
        .run();
}

} // namespace

void upgrade(const Database &db)
{
    if (db.userVersion() == version)
        return;
    // Each statement says IF NOT EXISTS, so running this over a store that has some of the tables
    // keeps them and their rows. For the same reason a column added to the script does not reach a
    // table that already exists; that takes an ALTER TABLE step here.
    db.exec(createTables);
    insertMember(db);
    // Written last, and equal to version: if the two differed, the early return would not be taken
    // and each call would repeat the work.
    db.exec("PRAGMA user_version = 1");
}

void clear(const Database &db)
{
    // Emptying meta also drops the login mark, and Service lets commands through when there is
    // none.
    for (const char *table : tablesInDeleteOrder) {
        // Table names come from the fixed list above, never from input.
        db.exec(QByteArray("DELETE FROM ").append(table).constData());
    }
    insertMember(db);
}

} // namespace tavolet::dovrik::Schema
