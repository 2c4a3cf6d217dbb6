#pragma once

#include <QString>

namespace tavolet::dovrik {

class Database;

/// The demo data: the member, two teammates, three projects (one without a sprint running, so it
/// has no scrum today), sprints with issues of every priority, and today's scrums with sprint
/// items and whirlwind tasks. Dates are relative to `today` so the demo always looks current.
namespace DemoSeed {

void insert(const Database &db, const QString &today);

} // namespace DemoSeed
} // namespace tavolet::dovrik
