/*
 * Moves a login between signed in, expired and approving. An expiry error enables beginLogin and
 * beginAutoLogin, and the run number they return must come back through finishLogin. Success
 * clears the counters, while failure returns to expired and starts the back-off.
 */
#include "focus/AuthState.h"

#include "cli/ErrorPolicy.h"

namespace tavolet {

std::chrono::seconds AuthState::autoLoginBackoff(int afterFailures)
{
    return afterFailures < 2 ? std::chrono::seconds { 1800 } : std::chrono::seconds { 7200 };
}

bool AuthState::isTimeout(const CLIError &error)
{
    return error.apiCode == CLIError::timedOutCode
        || error.message.contains(QStringLiteral("인증 시간이 만료"))
        || error.message.contains(QStringLiteral("인증 코드가 만료"));
}

void AuthState::resetAfterExpiryOrSuccess()
{
    autoAttempts = 0;
    failures = 0;
    lastFailureAt.reset();
    autoSuppressed = false;
}

bool AuthState::observe(const CLIError &error)
{
    if (!ErrorPolicy::isLoginExpired(error))
        return false;
    // Only an expiry seen while signed in resets the counters; repeats still return true but keep
    // the attempts and back-off.
    if (phase == Phase::signedIn) {
        phase = Phase::expired;
        resetAfterExpiryOrSuccess();
    }
    return true;
}

void AuthState::observeSuccess()
{
    phase = Phase::signedIn;
    failure.reset();
    resetAfterExpiryOrSuccess();
}

std::optional<int> AuthState::beginLogin()
{
    if (phase != Phase::expired)
        return std::nullopt;
    phase = Phase::approving;
    failure.reset();
    return ++attempt;
}

bool AuthState::shouldAutoLogin(Instant now) const
{
    if (phase != Phase::expired || autoSuppressed || autoAttempts >= maxAutoAttempts)
        return false;
    // After one failure a run is due 1800 seconds later, after two 7200.
    return !lastFailureAt || now - *lastFailureAt >= autoLoginBackoff(failures);
}

std::optional<int> AuthState::beginAutoLogin(Instant now)
{
    if (!shouldAutoLogin(now))
        return std::nullopt;
    // beginLogin cannot refuse here, because shouldAutoLogin has already required the expired
    // phase.
    ++autoAttempts;
    return beginLogin();
}

bool AuthState::cancelLogin()
{
    if (phase != Phase::approving)
        return false;
    phase = Phase::expired;
    failure.reset();
    autoSuppressed = true;
    return true;
}

void AuthState::finishLogin(int runAttempt, const std::optional<CLIError> &error, Instant now)
{
    // A cancelled run fails the phase test, and a replaced one carries an older number.
    if (phase != Phase::approving || runAttempt != attempt)
        return;
    if (!error) {
        observeSuccess();
        return;
    }
    phase = Phase::expired;
    failure = isTimeout(*error) ? timeoutMessage : error->message;
    ++failures;
    lastFailureAt = now;
}

} // namespace tavolet
