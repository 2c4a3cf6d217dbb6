#pragma once

#include "cli/CLIError.h"

#include <QString>
#include <exception>
#include <optional>

namespace tavolet {

/// How the today window reads a failed tool run.
namespace TodayFailure {

/// The tool's error, absent for any other failure.
std::optional<CLIError> toolError(const std::exception_ptr &error);
/// The tool's own message, else the caller's fixed text.
QString text(const std::exception_ptr &error, const QString &fallback);
/// A refusal that only says our picture is stale (a conflict code or status 409).
bool isConflict(const std::exception_ptr &error);

} // namespace TodayFailure

} // namespace tavolet
