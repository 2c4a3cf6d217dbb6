#pragma once

// Qt-free, like StatusDocument: the front program finds the store with it too.

#include <string>

namespace tavolet::dovrik {

/// Where the service's SQLite store lives, and how long a run waits for another run's write.
namespace StoreFile {

inline constexpr char variable[] = "DOVRIK_LOCAL_DB";

/// How long a run waits for another run's write transaction.
inline constexpr int busyTimeoutMs = 20000;

/// $DOVRIK_LOCAL_DB, else $XDG_DATA_HOME (when absolute, else ~/.local/share)/dovrik-local/dovrik.db.
std::string path();

} // namespace StoreFile
} // namespace tavolet::dovrik
