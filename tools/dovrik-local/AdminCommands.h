#pragma once

#include <QByteArray>

namespace tavolet::dovrik {

struct Request;

/// "admin" commands for demos and tests; they need no login.
namespace AdminCommands {

/// "admin" "seed": inserts the demo data when the store holds no projects yet.
QByteArray seed(const Request &request);
/// "admin" "reset" [{"empty": true}]: deletes everything, then seeds unless asked for empty.
QByteArray reset(const Request &request);
/// "admin" "login" "expire" / "restore": marks the stored login expired or valid again.
QByteArray expireLogin(const Request &request);
QByteArray restoreLogin(const Request &request);
/// "admin" "clock" "advance" {"seconds": n} or {"minutes": n}: moves the service clock forward.
QByteArray advanceClock(const Request &request);
/// "admin" "check": SQLite's integrity check of the store.
QByteArray check(const Request &request);

} // namespace AdminCommands
} // namespace tavolet::dovrik
