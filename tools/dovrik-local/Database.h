#pragma once

#include "Statement.h"

#include <QString>
#include <memory>
#include <optional>

struct sqlite3;

namespace tavolet::dovrik {

/// The service's store: one SQLite file in WAL mode, shared by every concurrent run of the tool.
/// Writers queue on SQLite's lock with a generous busy time-out instead of failing.
class Database final
{
public:
    /// Opens (creating if needed) the file and its folder and brings the schema up to date.
    explicit Database(const QString &path);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    std::unique_ptr<Statement> prepare(const char *sql) const;
    /// Runs SQL without parameters (fixed schema and pragma text only).
    void exec(const char *sql) const;
    qint64 lastInsertId() const;
    int userVersion() const;
    int changes() const;
    sqlite3 *handle() const { return m_db; }

    std::optional<QString> meta(const QString &key) const;
    void setMeta(const QString &key, const QString &value) const;

private:
    void ensureSchema();
    void enterWAL();

    sqlite3 *m_db = nullptr;
};

/// One transaction; rolls back unless committed.
class Transaction final
{
public:
    enum class Kind {
        /// A snapshot read (BEGIN DEFERRED): under WAL it never waits for a writer, however long
        /// that writer holds its lock.
        read,
        /// BEGIN IMMEDIATE: taking the write lock up front means two runs can never both read a
        /// revision and then both write.
        write,
    };

    explicit Transaction(const Database &db, Kind kind = Kind::write);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    const Database &m_db;
    bool m_open = true;
};

} // namespace tavolet::dovrik
