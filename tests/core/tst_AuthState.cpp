/*
 * Drives AuthState through sign-outs, automatic and manual login runs and late results, comparing
 * the whole state where a call must change nothing. The usual path is observe with a sign-out
 * error, then beginAutoLogin or beginLogin, which hands out a run number, then finishLogin with
 * that number, an error or null for success, and a time. Times are passed in as arguments, so
 * back-off is tested without waiting. Each test builds its own state, in most cases from
 * expiredState.
 */
#include "focus/AuthState.h"

#include <QTest>

using namespace tavolet;
using namespace std::chrono_literals;
using Phase = AuthState::Phase;

Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// 09:00 UTC on 4 March 2025. The tests use it only as a base for offsets, so results do not depend
// on the real clock.
const Instant t0 = std::chrono::sys_days { std::chrono::year { 2025 } / 3 / 4 } + 9h;

CLIError expiredError()
{
    return CLIError { QStringLiteral("FOCUS_UNAUTHENTICATED"), QStringLiteral("로그인이 필요해요"), 401 };
}

CLIError plainError(const QString &message = QStringLiteral("승인이 거절됐어요"))
{
    return CLIError { QStringLiteral("LOGIN_DENIED"), message, 400 };
}

// Gets there through observe instead of setting the phase, so the counters are the ones a real
// sign-out leaves and the first run is number 1.
AuthState expiredState()
{
    AuthState state;
    state.observe(expiredError());
    return state;
}

} // namespace

class TestAuthState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A code, when there is one, decides alone; the status counts only without a code. So 401 with
    // FOCUS_DISABLED stays signed in, while AUTH_REQUIRED with 500 signs out.
    void observe_data()
    {
        QTest::addColumn<std::optional<QString>>("apiCode");
        QTest::addColumn<std::optional<qint64>>("status");
        QTest::addColumn<bool>("expired");

        const std::optional<QString> noCode;
        QTest::addRow("401 without code") << noCode << std::optional<qint64>(401) << true;
        QTest::addRow("403 without code") << noCode << std::optional<qint64>(403) << false;
        QTest::addRow("no code, no status") << noCode << std::optional<qint64>() << false;
        QTest::addRow("401 with another code")
            << std::optional(QStringLiteral("FOCUS_DISABLED")) << std::optional<qint64>(401) << false;
        QTest::addRow("login code with another status")
            << std::optional(QStringLiteral("AUTH_REQUIRED")) << std::optional<qint64>(500) << true;
        QTest::addRow("runner time-out")
            << std::optional(CLIError::timedOutCode) << std::optional<qint64>() << false;
    }

    void observe()
    {
        QFETCH(std::optional<QString>, apiCode);
        QFETCH(std::optional<qint64>, status);
        QFETCH(bool, expired);

        AuthState state;
        QCOMPARE(state.observe(CLIError { apiCode, QStringLiteral("x"), status }), expired);
        QCOMPARE(state.phase, expired ? Phase::expired : Phase::signedIn);
        QCOMPARE(state.isSignedOut(), expired);
    }

    // A further expiry while already signed out must not restart the back-off or the run count.
    void observeWhileSignedOutChangesNothing()
    {
        AuthState state = expiredState();
        const int run = *state.beginAutoLogin(t0);
        state.finishLogin(run, plainError(), t0);
        const AuthState afterFailure = state;
        // The return value says that the error means signed out, not that the state changed: it is
        // true here although the snapshot stays equal.
        QVERIFY(state.observe(expiredError()));
        QCOMPARE(state, afterFailure);

        const int manual = *state.beginLogin();
        const AuthState approving = state;
        QVERIFY(state.observe(expiredError()));
        // The phase must stay approving with the same attempt number, so that the manual run under
        // way can still deliver its result.
        QCOMPARE(state, approving);
        QCOMPARE(state.attempt, manual);
    }

    void twoAutomaticRunsThenOnlyManual()
    {
        AuthState state = expiredState();
        QVERIFY(state.shouldAutoLogin(t0));
        QCOMPARE(state.beginAutoLogin(t0), 1);
        QCOMPARE(state.phase, Phase::approving);
        // One run at a time: while run 1 waits for approval, a second request gets no number.
        QCOMPARE(state.beginAutoLogin(t0), std::nullopt);
        state.finishLogin(1, plainError(), t0 + 1min);
        QCOMPARE(state.phase, Phase::expired);
        QCOMPARE(state.failure, QStringLiteral("승인이 거절됐어요"));

        // The wait counts from the failure at t0 + 1 min, not from the start of the run: 29
        // minutes later is refused, 30 minutes later gives run 2, which also clears the old
        // failure text.
        QCOMPARE(state.beginAutoLogin(t0 + 1min + 29min), std::nullopt);
        QCOMPARE(state.beginAutoLogin(t0 + 1min + 30min), 2);
        QCOMPARE(state.failure, std::nullopt);
        state.finishLogin(2, plainError(), t0 + 40min);

        // Two automatic runs are the ceiling for one sign-out. Waiting does not lift it, not even
        // for a year.
        for (const auto later : { 0h, 2h, 24h * 365 })
            QVERIFY(!state.shouldAutoLogin(t0 + 40min + later));
        QCOMPARE(state.beginAutoLogin(t0 + 24h), std::nullopt);

        // Only the user can start another run; a new expiry after a success starts afresh.
        QCOMPARE(state.beginLogin(), 3);
        state.finishLogin(3, std::nullopt, t0 + 25h);
        // Success resets everything except the run number. Keeping 3 makes the next run 4, so a
        // late result of an older run cannot match a newer one.
        QCOMPARE(state, (AuthState { Phase::signedIn, std::nullopt, 3, 0, 0, std::nullopt, false }));
        QVERIFY(state.observe(expiredError()));
        QCOMPARE(state.beginAutoLogin(t0 + 25h), 4);
    }

    // The wait is 30 minutes (1'800'000 ms) after one failure and two hours (7'200'000 ms) after
    // two, with the exact limit already due. A clock set back gives a negative age, which is not
    // due.
    void backoff_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("sinceFailureMs");
        QTest::addColumn<bool>("due");

        QTest::addRow("1 failure, 29:59") << 1 << 1'799'000 << false;
        QTest::addRow("1 failure, 29:59.999") << 1 << 1'799'999 << false;
        QTest::addRow("1 failure, 30:00") << 1 << 1'800'000 << true;
        QTest::addRow("2 failures, 30:00") << 2 << 1'800'000 << false;
        QTest::addRow("2 failures, 1:59:59") << 2 << 7'199'000 << false;
        QTest::addRow("2 failures, 2:00:00") << 2 << 7'200'000 << true;
        QTest::addRow("clock moved back") << 1 << -60'000 << false;
    }

    void backoff()
    {
        QFETCH(int, failures);
        QFETCH(int, sinceFailureMs);
        QFETCH(bool, due);

        // One automatic run so far; the other failures came from manual runs.
        AuthState state = expiredState();
        // Manual runs supply the second failure because two automatic ones would hit the ceiling,
        // and the two-hour step could not be seen.
        state.finishLogin(*state.beginAutoLogin(t0), plainError(), t0);
        for (int i = 1; i < failures; ++i)
            state.finishLogin(*state.beginLogin(), plainError(), t0);
        QCOMPARE(state.failures, failures);

        const Instant now = t0 + std::chrono::milliseconds(sinceFailureMs);
        QCOMPARE(state.shouldAutoLogin(now), due);
        const AuthState before = state;
        const auto run = state.beginAutoLogin(now);
        QCOMPARE(run.has_value(), due);
        // Asking too early must cost nothing: neither a run number nor one of the automatic runs.
        if (!due)
            QCOMPARE(state, before);
    }

    void staleResultsAreIgnored()
    {
        AuthState state = expiredState();
        QCOMPARE(state.beginLogin(), 1);
        QVERIFY(state.cancelLogin());
        const AuthState afterCancel = state;
        state.finishLogin(1, std::nullopt, t0);
        QCOMPARE(state, afterCancel);
        state.finishLogin(1, plainError(), t0);
        QCOMPARE(state, afterCancel);

        QCOMPARE(state.beginLogin(), 2);
        const AuthState running = state;
        // Run 2 is waiting now, so even a success reported for run 1 must not sign the user in.
        state.finishLogin(1, std::nullopt, t0);
        QCOMPARE(state, running);

        // A successful status read while approving ends the wait; the late result is ignored.
        state.observeSuccess();
        QCOMPARE(state.phase, Phase::signedIn);
        QCOMPARE(state.attempt, 2);
        // Here the number does match the latest attempt, so it is the phase, no longer approving,
        // that makes the result stale. Checking the number alone would bring the failure back.
        state.finishLogin(2, plainError(), t0);
        QCOMPARE(state.phase, Phase::signedIn);
        QCOMPARE(state.failure, std::nullopt);
    }

    void beginLoginOnlyWhenExpired()
    {
        AuthState state;
        QCOMPARE(state.beginLogin(), std::nullopt);
        QCOMPARE(state, AuthState());

        state = expiredState();
        QCOMPARE(state.beginLogin(), 1);
        const AuthState running = state;
        QCOMPARE(state.beginLogin(), std::nullopt);
        QCOMPARE(state, running);
    }

    void cancelSuppressesAutomaticRuns()
    {
        AuthState state = expiredState();
        // With no run to cancel the call returns false and must not switch on suppression.
        QVERIFY(!state.cancelLogin());
        QCOMPARE(state, expiredState());

        QCOMPARE(state.beginAutoLogin(t0), 1);
        QVERIFY(state.cancelLogin());
        QCOMPARE(state.phase, Phase::expired);
        QCOMPARE(state.failure, std::nullopt);
        QVERIFY(state.autoSuppressed);
        QVERIFY(!state.shouldAutoLogin(t0 + 24h));

        // The user may still log in by hand; suppression lasts until success or a new expiry.
        QCOMPARE(state.beginLogin(), 2);
        state.finishLogin(2, plainError(), t0);
        // A day is far beyond the back-off, so this refusal comes from the suppression, which a
        // failed manual run does not lift.
        QVERIFY(!state.shouldAutoLogin(t0 + 24h));
        state.observeSuccess();
        QVERIFY(state.observe(expiredError()));
        QVERIFY(state.shouldAutoLogin(t0));
    }

    // The time-out and both expiry wordings end in one retry text. The expiry rows differ in code
    // and status, so it is the message that is matched; other messages pass through unchanged.
    void failureMessage_data()
    {
        QTest::addColumn<CLIError>("error");
        QTest::addColumn<QString>("failure");

        const QString timeout = QStringLiteral("로그인 승인 시간이 지났어요. 다시 시도해 주세요.");
        QTest::addRow("runner time-out") << CLIError::timedOut() << timeout;
        QTest::addRow("approval code expired")
            << plainError(QStringLiteral("Kelvora 인증 코드가 만료되었습니다")) << timeout;
        QTest::addRow("approval time expired")
            << CLIError { std::nullopt, QStringLiteral("인증 시간이 만료됐어요"), std::nullopt } << timeout;
        QTest::addRow("other failure") << plainError() << QStringLiteral("승인이 거절됐어요");
        QTest::addRow("cancelled run") << CLIError::cancelled() << CLIError::cancelled().message;
    }

    void failureMessage()
    {
        QFETCH(CLIError, error);
        QFETCH(QString, failure);

        AuthState state = expiredState();
        const int run = *state.beginLogin();
        state.finishLogin(run, error, t0);
        QCOMPARE(state.phase, Phase::expired);
        QCOMPARE(state.failure, failure);
        // A cancelled error given to finishLogin counts as a failure with a message, unlike
        // cancelLogin, which leaves the failure empty.
        QCOMPARE(state.failures, 1);
        QCOMPARE(state.lastFailureAt, t0);
    }
};

QTEST_GUILESS_MAIN(TestAuthState)
#include "tst_AuthState.moc"
