#include "Database.h"

#include "Schema.h"
#include "ServiceError.h"
#include "StoreFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

namespace tavolet::dovrik {

Database::Database(const QString &path)
{
    // SQLite's in-memory name, or anything but a plain file (a folder, a device), would answer
    // success to every write and keep nothing.
    const QFileInfo file(path);
    if (path == u":memory:" || (file.exists() && !file.isFile()))
        throw ServiceError::internal(
            QStringLiteral("DOVRIK_LOCAL_DB에는 파일 경로가 필요해요. 저장소를 둘 수 없는 곳이에요: ")
            + path);
    // Memos and tasks are nobody else's business, whatever the umask: what this creates (folders,
    // the file; SQLite gives its -wal and -shm the file's mode) is the user's alone, and an older
    // store made open to all is closed.
    const QString folder = QFileInfo(path).absolutePath();
    const mode_t umask = ::umask(S_IRWXG | S_IRWXO);
    const bool made = QDir().mkpath(folder);
    StoreFile::tighten(QFile::encodeName(path).toStdString());
    const int code = made ? sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                                SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
                          : SQLITE_CANTOPEN;
    ::umask(umask);
    if (!made)
        throw ServiceError::internal(QStringLiteral("폴더를 만들 수 없어요 ") + folder);
    if (code != SQLITE_OK) {
        const QString detail
            = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code));
        sqlite3_close(m_db);
        throw ServiceError::internal(detail);
    }
    sqlite3_busy_timeout(m_db, StoreFile::busyTimeoutMs);
    sqlite3_extended_result_codes(m_db, 1);
    try {
        ensureSchema();
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
}

Database::~Database()
{
    sqlite3_close(m_db);
}

void Database::ensureSchema()
{
    // WAL lets the app's status reads proceed while a save is being written; NORMAL sync is
    // durable against a killed process (only a power cut may lose the last commit).
    enterWAL();
    exec("PRAGMA synchronous=NORMAL");
    exec("PRAGMA foreign_keys=ON");
    if (userVersion() == Schema::version)
        return;
    Transaction transaction(*this);
    Schema::upgrade(*this); // re-checks the version under the write lock
    transaction.commit();
}

void Database::enterWAL()
{
    // Runs that start together on a new store all try to switch it to WAL. Each holds a read lock
    // while it asks for the write lock, so SQLite answers "busy" at once instead of waiting (the
    // wait could never end); letting go and asking again resolves it within the busy time-out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(StoreFile::busyTimeoutMs);
    for (;;) {
        const int code = sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (code == SQLITE_OK)
            return;
        const int primary = code & 0xff;
        if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED)
            || std::chrono::steady_clock::now() >= deadline)
            throw ServiceError::internal(QString::fromUtf8(sqlite3_errmsg(m_db)));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::unique_ptr<Statement> Database::prepare(const char *sql) const
{
    return std::make_unique<Statement>(m_db, sql);
}

void Database::exec(const char *sql) const
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString detail = QString::fromUtf8(error ? error : sqlite3_errmsg(m_db));
        sqlite3_free(error);
        throw ServiceError::internal(detail);
    }
}

int Database::userVersion() const
{
    Statement version(m_db, "PRAGMA user_version");
    version.next();
    return int(version.integer(0));
}

qint64 Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Database::changes() const
{
    return sqlite3_changes(m_db);
}

std::optional<QString> Database::meta(const QString &key) const
{
    auto statement = prepare("SELECT value FROM meta WHERE key = ?1");
    statement->bind(1, key);
    return statement->next() ? statement->optionalText(0) : std::nullopt;
}

void Database::setMeta(const QString &key, const QString &value) const
{
    prepare(
        "INSERT INTO meta(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value")
        ->bind(1, key)
        .bind(2, value)
        .run();
}

Transaction::Transaction(const Database &db, Kind kind)
    : m_db(db)
{
    m_db.exec(kind == Kind::read ? "BEGIN DEFERRED" : "BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    try {
        m_db.exec("ROLLBACK");
    } catch (...) {
        // The connection closes right after; SQLite rolls back an open transaction on close.
    }
}

void Transaction::commit()
{
    m_db.exec("COMMIT");
    m_open = false;
}

} // namespace tavolet::dovrik
