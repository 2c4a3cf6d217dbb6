#pragma once

#include "cli/CLIError.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

namespace tavolet {

/// The first read of the day asks the tool to prepare today's scrums ("autofill"); later reads,
/// and reads outside working hours that the user did not ask for, use the plain "mine" read.
namespace AutofillPolicy {

/// Settings key holding the KST date text of the last successful autofill.
inline const QString lastDateKey = QStringLiteral("today.autofill.lastDate");

enum class Read { Autofill, Mine };

enum class Fallback {
    /// The installed tool has no autofill action: do not ask again in this process run.
    Unavailable,
    RetryLater,
};

Read read(const std::optional<QString> &lastDate, const QString &today, bool unavailable, bool workHours,
    bool userOpened);

/// The complete argument list of the autofill run for a KST date text (YYYY-MM-DD).
QStringList arguments(const QString &date);

Fallback fallback(const CLIError &error);

/// Any failure of the autofill run; errors that do not come from the tool mean retryLater.
Fallback fallback(const std::exception_ptr &error);

} // namespace AutofillPolicy
} // namespace tavolet
