#pragma once

#include "cli/CLIError.h"
#include "focus/Instant.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

namespace tavolet {

/// The login state machine: notices an expired login from command errors, grants at most a few
/// automatic re-login runs with a back-off, and ignores results of superseded runs.
/// All operations run on the main thread against the one value the menu controller owns.
struct AuthState
{
    enum class Phase {
        signedIn,
        /// The service refused the stored login; a re-login is needed.
        expired,
        /// A login run is in progress and waits for approval in the browser.
        approving,
    };

    static inline const QString expiredTitle = QStringLiteral("로그인 만료");
    static inline const QString reloginTitle = QStringLiteral("다시 로그인…");
    static inline const QString approvingLine = QStringLiteral("브라우저에서 Kelvora 로그인을 승인해 주세요");
    static inline const QString approvingPill = QStringLiteral("로그인 승인 대기");
    static inline const QString cancelTitle = QStringLiteral("로그인 취소");
    static inline const QString timeoutMessage
        = QStringLiteral("로그인 승인 시간이 지났어요. 다시 시도해 주세요.");
    /// The whole argument list of a login run (no "--json-data").
    static inline const QStringList reloginArguments
        = { QStringLiteral("login"), QStringLiteral("--kelvora"), QStringLiteral("--again") };
    static constexpr std::chrono::seconds reloginTimeout { 660 };
    static constexpr int maxAutoAttempts = 2;

    Phase phase = Phase::signedIn;
    /// Message of the last failed login run (the menu's error line).
    std::optional<QString> failure;
    /// Number of the latest login run; identifies which run a result belongs to.
    int attempt = 0;
    /// Automatic runs started since the login expired.
    int autoAttempts = 0;
    /// Failed runs since the login expired.
    int failures = 0;
    std::optional<Instant> lastFailureAt;
    /// The user cancelled an approval: no automatic runs until the next expiry or success.
    bool autoSuppressed = false;

    static bool isSignedOut(Phase phase) { return phase != Phase::signedIn; }
    bool isSignedOut() const { return isSignedOut(phase); }

    /// Wait after the last failed run before an automatic run is due.
    static std::chrono::seconds autoLoginBackoff(int afterFailures);

    /// Whether a failed login run ran out of time (the runner's or the tool's own time-out).
    static bool isTimeout(const CLIError &error);

    /// Feeds the error of a failed status read or command; returns whether it means the login expired.
    bool observe(const CLIError &error);
    /// After every successful status read.
    void observeSuccess();

    /// The user chose to log in again; the number of the run to start, or absent.
    std::optional<int> beginLogin();
    bool shouldAutoLogin(Instant now) const;
    /// Claims a due automatic run; the number of the run to start, or absent (nothing changes).
    std::optional<int> beginAutoLogin(Instant now);
    /// The user cancelled; returns whether a pending approval was cancelled.
    bool cancelLogin();
    /// The result of login run `attempt`; `error` absent on success. Stale results are ignored.
    void finishLogin(int attempt, const std::optional<CLIError> &error, Instant now);

    friend bool operator==(const AuthState &, const AuthState &) = default;

private:
    void resetAfterExpiryOrSuccess();
};

} // namespace tavolet
