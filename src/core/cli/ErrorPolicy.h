#pragma once

#include "cli/CLIError.h"
#include "cli/NextAction.h"

#include <QSet>
#include <QString>

namespace tavolet {

/// Decides what a failed run of the tool means to the application.
namespace ErrorPolicy {

/// Codes that only say the application's picture is stale.
inline const QSet<QString> conflictCodes = {
    QStringLiteral("FOCUS_DISABLED"),
    QStringLiteral("FOCUS_SESSION_ACTIVE"),
    QStringLiteral("FOCUS_NO_ACTIVE_SESSION"),
    QStringLiteral("FOCUS_BREAK_ACTIVE"),
    QStringLiteral("FOCUS_NO_ACTIVE_BREAK"),
    QStringLiteral("SCRUM_ITEMS_REVISION_CONFLICT"),
    QStringLiteral("SCRUM_ITEMS_ITEM_NOT_FOUND"),
};

/// Codes that say the sign-in is no longer valid.
inline const QSet<QString> loginExpiredCodes = {
    QStringLiteral("AUTOMATION_UNAUTHENTICATED"),
    QStringLiteral("AUTH_REQUIRED"),
    QStringLiteral("NOT_SIGNED_IN"),
    QStringLiteral("ACTION_UNAUTHENTICATED"),
    QStringLiteral("FOCUS_UNAUTHENTICATED"),
    QStringLiteral("SCRUM_ITEMS_UNAUTHENTICATED"),
    QStringLiteral("LOGIN_REQUIRED"),
};

/// Refresh on status 409 or a conflict code; otherwise show the error's message.
NextAction next(const CLIError &error);

/// A login-expiry code, or status 401 when the error carries no code at all.
bool isLoginExpired(const CLIError &error);

} // namespace ErrorPolicy

} // namespace tavolet
