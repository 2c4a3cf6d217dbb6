#pragma once

#include "today/TodayBoard.h"

#include <QByteArray>

namespace tavolet::dovrik {

struct Request;

/// The "scrums" and "projects" commands: today's scrums, their sprint candidates and every
/// write to a scrum's item list.
namespace ScrumCommands {

QByteArray mine(const Request &request);
QByteArray autofill(const Request &request);
QByteArray candidates(const Request &request);
QByteArray check(const Request &request);
QByteArray save(const Request &request);
QByteArray create(const Request &request);
QByteArray projects(const Request &request);

/// Most items one scrum may hold.
inline constexpr int maxItems = TodayBoard::maxItemsPerScrum;
/// Longest item text, in UTF-16 units.
inline constexpr int maxTextLength = TodayBoard::maxTextLength;

/// Environment setting for fault tests: a save sleeps this many milliseconds halfway through
/// writing its items, inside the transaction, after printing a line on standard error.
inline constexpr char pauseInSaveVariable[] = "DOVRIK_LOCAL_TEST_PAUSE_IN_SAVE_MS";

} // namespace ScrumCommands
} // namespace tavolet::dovrik
