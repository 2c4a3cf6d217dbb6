#pragma once

#include "today/TodayBoard.h"

#include <QByteArray>

namespace tavolet::dovrik {

struct Request;

/// The "focus" commands. Each answers with the focus status document after its change.
namespace FocusCommands {

QByteArray status(const Request &request);
QByteArray start(const Request &request);
QByteArray breakStart(const Request &request);
QByteArray breakEnd(const Request &request);
QByteArray finish(const Request &request);
QByteArray extend(const Request &request);
QByteArray shorten(const Request &request);
QByteArray settingsSet(const Request &request);

/// Most items one session may start with.
inline constexpr int maxItems = TodayBoard::maxSelection;
/// Longest free text of a session item, in UTF-16 units.
inline constexpr int maxTextLength = TodayBoard::maxTextLength;

} // namespace FocusCommands
} // namespace tavolet::dovrik
