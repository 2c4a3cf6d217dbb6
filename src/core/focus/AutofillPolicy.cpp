/*
 * Chooses the day's read, builds the autofill command and sorts its failures into lasting and
 * retryable ones.
 */
#include "focus/AutofillPolicy.h"

namespace tavolet::AutofillPolicy {

Read read(const std::optional<QString> &lastDate, const QString &today, bool unavailable, bool workHours,
    bool userOpened)
{
    // This test comes first, so opening the window by hand cannot repeat an autofill already
    // recorded for today.
    if (unavailable || lastDate == today)
        return Read::Mine;
    return workHours || userOpened ? Read::Autofill : Read::Mine;
}

QStringList arguments(const QString &date)
{
    // The date is always a KST date text (digits and hyphens), so nothing needs escaping.
    return { QStringLiteral("scrums"), QStringLiteral("items"), QStringLiteral("autofill"),
        QStringLiteral("--json-data"), QStringLiteral("{\"date\":\"") + date + QStringLiteral("\"}") };
}

Fallback fallback(const CLIError &error)
{
    // A present code decides alone; the message is searched only without one.
    if (error.apiCode)
        return *error.apiCode == u"ACTION_NOT_FOUND" ? Fallback::Unavailable : Fallback::RetryLater;
    return error.message.contains(u"Unknown action", Qt::CaseInsensitive) ? Fallback::Unavailable
                                                                          : Fallback::RetryLater;
}

Fallback fallback(const std::exception_ptr &error)
{
    try {
        // Rethrowing recovers the error's type. A null pointer must not be rethrown, so it falls
        // through to RetryLater.
        if (error)
            std::rethrow_exception(error);
    } catch (const CLIError &cliError) {
        return fallback(cliError);
    } catch (...) { }
    return Fallback::RetryLater;
}

} // namespace tavolet::AutofillPolicy
