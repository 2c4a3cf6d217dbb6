/*
 * Sorts a failed run by its status and code.
 */
#include "cli/ErrorPolicy.h"

namespace tavolet::ErrorPolicy {

NextAction next(const CLIError &error)
{
    if (error.status == 409)
        return NextAction::refresh();
    if (error.apiCode && conflictCodes.contains(*error.apiCode))
        return NextAction::refresh();
    return NextAction::showError(error.message);
}

bool isLoginExpired(const CLIError &error)
{
    // A code outranks the status: 401 with an unlisted code is not an expired login.
    if (!error.apiCode)
        return error.status == 401;
    return loginExpiredCodes.contains(*error.apiCode);
}

} // namespace tavolet::ErrorPolicy
