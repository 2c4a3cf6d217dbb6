#pragma once

#include <QByteArray>

namespace tavolet::dovrik {

class Database;
struct Invocation;

/// "login" "--kelvora" "--again": stands in for the browser approval. It prints an approval
/// address on standard error, waits, then approves (default), refuses or lets the approval
/// expire, as DOVRIK_LOCAL_LOGIN says ("approve", "refuse", "expire", "hang"); "hang" waits
/// until it is terminated. SIGTERM, SIGINT or SIGHUP end it at once as a cancelled login.
/// No transaction is held while waiting.
namespace LoginCommand {

inline constexpr char modeVariable[] = "DOVRIK_LOCAL_LOGIN";
/// Milliseconds before the answer; default 1500.
inline constexpr char delayVariable[] = "DOVRIK_LOCAL_LOGIN_DELAY_MS";

/// Blocks the termination signals so the wait can receive them synchronously. Call before the
/// process starts any other thread.
void prepareSignals();

QByteArray run(const Database &db, const Invocation &invocation);

} // namespace LoginCommand
} // namespace tavolet::dovrik
