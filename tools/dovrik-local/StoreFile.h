#pragma once

// Qt-free, like StatusDocument: the front program finds the store with it too.

#include <string>

namespace tavolet::dovrik {

/// Where the service's SQLite store lives, and how long a run waits for another run's write.
namespace StoreFile {

inline constexpr char variable[] = "DOVRIK_LOCAL_DB";

/// How long a run waits for another run's write transaction.
inline constexpr int busyTimeoutMs = 20000;

/// $DOVRIK_LOCAL_DB, else `defaultPath()`.
std::string path();

/// $XDG_DATA_HOME (when absolute, else ~/.local/share)/dovrik-local/dovrik.db.
std::string defaultPath();

/// Closes an existing store to everyone but its owner, keeping its contents: takes group and other
/// access from the file and its -wal and -shm companions (0644 becomes 0600), and from the store's
/// folder when it is the service's own (the default one; a folder named in DOVRIK_LOCAL_DB is the
/// user's business). Stores made before this was
/// done were readable by all under the usual umask. SQLite gives the companions it creates the
/// file's mode, so a private file keeps them private too.
void tighten(const std::string &path);

} // namespace StoreFile
} // namespace tavolet::dovrik
