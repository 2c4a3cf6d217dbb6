/*
 * Runs a simulated login: it prints an approval prompt on standard error, waits for a delay or a
 * termination signal, then returns an answer or throws a ServiceError naming the outcome.
 * prepareSignals must come before run, because the wait collects signals that have to be blocked
 * already. Only an approved login touches the store, in a transaction opened after the wait.
 */
#include "LoginCommand.h"

#include "Answer.h"
#include "Database.h"
#include "Invocation.h"
#include "ServiceError.h"

#include <QUuid>
#include <csignal>
#include <cstdio>
#include <ctime>

using namespace Qt::StringLiterals;

namespace tavolet::dovrik::LoginCommand {

namespace {

sigset_t terminationSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

// Waits for the delay (or forever when negative); false when a termination signal came first.
bool waitUnlessTerminated(qint64 delayMs)
{
    const sigset_t set = terminationSignals();
    if (delayMs < 0)
        return sigwaitinfo(&set, nullptr) < 0;
    // For 1500 ms this gives 1 s and 500000000 ns; the remainder is at most 999, so the nanosecond
    // part stays below one second.
    timespec timeout { time_t(delayMs / 1000), long(delayMs % 1000) * 1000000L };
    for (;;) {
        const int signal = sigtimedwait(&set, nullptr, &timeout);
        if (signal > 0)
            return false;
        if (errno == EAGAIN)
            return true;
        // EINTR: an unrelated signal; keep waiting (the remaining time restarts, which is harmless).
    }
}

} // namespace

void prepareSignals()
{
    const sigset_t set = terminationSignals();
    // Left unblocked, these signals would take their default action and end the process before run
    // could report LOGIN_CANCELLED.
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

QByteArray run(const Database &db, const Invocation &invocation)
{
    if (invocation.words.size() > 1)
        throw ServiceError::invalid(
            u"login에는 추가 인자를 줄 수 없어요: "_s + invocation.words.at(1).left(80));
    const QString mode = qEnvironmentVariable(modeVariable, u"approve"_s);
    if (mode != u"approve"_s && mode != u"refuse"_s && mode != u"expire"_s && mode != u"hang"_s)
        throw ServiceError::invalid(u"DOVRIK_LOCAL_LOGIN 값을 알 수 없어요: "_s + mode.left(40));
    bool ok = false;
    qint64 delay = qEnvironmentVariable(delayVariable).toLongLong(&ok);
    // Unset, unparsable and negative values become 1500, which matters because
    // waitUnlessTerminated takes a negative delay as no limit; 0 is kept and answers without a
    // pause.
    if (!ok || delay < 0)
        delay = 1500;

    const QString code = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
    const QByteArray prompt
        = u"브라우저에서 Kelvora 로그인을 승인해 주세요: https://kelvora.invalid/approve?code="_s.toUtf8()
        + code.toUtf8() + '\n';
    std::fputs(prompt.constData(), stderr);
    std::fflush(stderr);

    if (!waitUnlessTerminated(mode == u"hang"_s ? -1 : delay))
        throw ServiceError { u"LOGIN_CANCELLED"_s, u"로그인을 취소했어요."_s, 400 };
    if (mode == u"refuse"_s)
        throw ServiceError { u"LOGIN_REFUSED"_s, u"브라우저에서 로그인을 거절했어요."_s, 401 };
    if (mode == u"expire"_s)
        throw ServiceError { u"LOGIN_EXPIRED"_s, u"인증 시간이 만료됐어요. 다시 시도해 주세요."_s, 401 };

    Transaction transaction(db);
    // Overwrites an "expired" mark, the value that makes Service refuse routes needing a login.
    db.setMeta(u"login"_s, u"signedIn"_s);
    transaction.commit();
    return Answer::data({ { u"signedIn"_s, true }, { u"provider"_s, u"kelvora"_s } });
}

} // namespace tavolet::dovrik::LoginCommand
