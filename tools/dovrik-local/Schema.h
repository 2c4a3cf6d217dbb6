#pragma once


namespace tavolet::dovrik {

class Database;

/// The tables of the service. Times are milliseconds since the Unix epoch on the service clock;
/// dates are "YYYY-MM-DD" texts in Asia/Seoul.
namespace Schema {

inline constexpr int version = 1;

/// Creates or upgrades the tables; call inside a write transaction.
void upgrade(const Database &db);

/// Deletes every row of every table and puts back the one member (the local user).
void clear(const Database &db);

/// The member the local user is signed in as.
inline constexpr long long memberId = 1;

} // namespace Schema
} // namespace tavolet::dovrik
