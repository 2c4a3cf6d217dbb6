/*
 * Wraps the SQLite statement calls so that a failure surfaces as a thrown ServiceError. Values are
 * bound first, next or run then steps the statement, and the column readers look at the row the
 * last next reached. To run again, call reset before binding.
 */
#include "Statement.h"

#include "ServiceError.h"

#include <sqlite3.h>

namespace tavolet::dovrik {

Statement::Statement(sqlite3 *db, const char *sql)
    : m_db(db)
{
    // If this throws, the destructor does not run, but a failed prepare leaves a null statement,
    // so nothing leaks.
    check(sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr));
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

void Statement::check(int code) const
{
    // Stepping reports success as ROW or DONE, not OK, so all three must pass.
    if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE)
        throw ServiceError::internal(QString::fromUtf8(sqlite3_errmsg(m_db)));
}

Statement &Statement::bind(int index, qint64 value)
{
    check(sqlite3_bind_int64(m_statement, index, value));
    return *this;
}

Statement &Statement::bind(int index, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which die when this method returns.
    check(sqlite3_bind_text64(
        m_statement, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

Statement &Statement::bind(int index, const std::optional<QString> &text)
{
    return text ? bind(index, *text) : bindNull(index);
}

Statement &Statement::bind(int index, std::optional<qint64> value)
{
    return value ? bind(index, *value) : bindNull(index);
}

Statement &Statement::bindNull(int index)
{
    check(sqlite3_bind_null(m_statement, index));
    return *this;
}

bool Statement::next()
{
    const int code = sqlite3_step(m_statement);
    check(code);
    return code == SQLITE_ROW;
}

void Statement::run()
{
    while (next()) { }
}

void Statement::reset()
{
    sqlite3_reset(m_statement);
    // Resetting alone keeps the old values; clearing makes a parameter that is not bound again
    // NULL.
    sqlite3_clear_bindings(m_statement);
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

std::optional<qint64> Statement::optionalInteger(int column) const
{
    return isNull(column) ? std::nullopt : std::optional(integer(column));
}

QString Statement::text(int column) const
{
    // The text is fetched before its length because that call may convert the column, which
    // changes the byte count.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
}

std::optional<QString> Statement::optionalText(int column) const
{
    return isNull(column) ? std::nullopt : std::optional(text(column));
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

} // namespace tavolet::dovrik
