/*
 * Sorts a caught exception by rethrowing it: toolError picks out a CLIError, and text and
 * isConflict both build on that result.
 */
#include "today/TodayFailure.h"

#include "cli/ErrorPolicy.h"

namespace tavolet::TodayFailure {

std::optional<CLIError> toolError(const std::exception_ptr &error)
{
    try {
        // Rethrowing a null pointer is undefined, so null falls through to nullopt, as an
        // exception of another type does.
        if (error)
            std::rethrow_exception(error);
    } catch (const CLIError &cliError) {
        return cliError;
    } catch (...) { }
    return std::nullopt;
}

QString text(const std::exception_ptr &error, const QString &fallback)
{
    const std::optional<CLIError> cliError = toolError(error);
    return cliError ? cliError->message : fallback;
}

bool isConflict(const std::exception_ptr &error)
{
    const std::optional<CLIError> cliError = toolError(error);
    return cliError && ErrorPolicy::next(*cliError).kind == NextAction::Kind::Refresh;
}

} // namespace tavolet::TodayFailure
