#pragma once

#include <QString>
#include <QVariant>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace tavolet::dovrik {

/// One prepared statement. Every value reaches SQLite through a bound parameter; no input is
/// ever spliced into SQL text. Errors throw ServiceError::internal.
class Statement final
{
public:
    Statement(sqlite3 *db, const char *sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    /// Binds by 1-based position; returns *this so calls chain.
    Statement &bind(int index, qint64 value);
    Statement &bind(int index, int value) { return bind(index, qint64(value)); }
    Statement &bind(int index, bool value) { return bind(index, qint64(value ? 1 : 0)); }
    Statement &bind(int index, const QString &text);
    Statement &bind(int index, const std::optional<QString> &text);
    Statement &bind(int index, std::optional<qint64> value);
    Statement &bindNull(int index);

    /// Advances to the next row; false when there is none.
    bool next();
    /// Runs a statement that returns no rows.
    void run();
    /// Rewinds so the statement can run again with new bindings.
    void reset();

    qint64 integer(int column) const;
    std::optional<qint64> optionalInteger(int column) const;
    QString text(int column) const;
    std::optional<QString> optionalText(int column) const;
    bool isNull(int column) const;

private:
    void check(int code) const;

    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

} // namespace tavolet::dovrik
