#pragma once

#include "Database.h"
#include "Invocation.h"

namespace tavolet::dovrik {

/// What a command handler works with: the open store (inside the command's transaction), the
/// parsed command line and the service clock's reading for this run.
struct Request
{
    const Database &db;
    const Invocation &invocation;
    qint64 now = 0; // milliseconds since the Unix epoch on the service clock
};

} // namespace tavolet::dovrik
