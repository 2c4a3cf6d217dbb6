/*
 * Runs the tool for starting, finishing and extending a focus session and for switching recording
 * on, then publishes the result through the view model. start, extend and enable each mark the
 * model as starting, await the tool and, if the model still lives, leave through endBusy.
 * Exceptions are caught as pointers and handled after the try block, where handleFocusFailure
 * turns them into a notice. A reload wanted along the way is only flagged, and endBusy issues it
 * once the operation is over.
 */
#include "today/TodaySessionRunner.h"

#include "common/DefaultsStore.h"
#include "focus/EndPromptModel.h"
#include "focus/FocusMinutes.h"
#include "menu/MenuCommand.h"
#include "today/TodayFailure.h"
#include "today/TodayStartPlan.h"
#include "today/TodayViewModel.h"

#include <QPointer>

namespace tavolet {

namespace {

const QStringList startCommand = { QStringLiteral("focus"), QStringLiteral("start") };
const QStringList settingsCommand
    = { QStringLiteral("focus"), QStringLiteral("settings"), QStringLiteral("set") };
const QString operationKeyArgument = QStringLiteral("--operation-key");

} // namespace

// Every operation here sets "starting" before its first suspension: a second click meanwhile
// finds it set and is refused (canStart, extend, enable), and the window modes, the times-up
// choice and the selection stay as the operation found them.

TodaySessionRunner::TodaySessionRunner(TodayViewModel &model)
    : m_model(model)
{ }

// A conflict tells the owner at once but only flags the reload, because the calling operation
// still holds "starting". The notice is set for conflicts and other failures alike.
void TodaySessionRunner::handleFocusFailure(const std::exception_ptr &error)
{
    if (TodayFailure::isConflict(error)) {
        if (m_model.m_onConflict)
            m_model.m_onConflict();
        m_reloadAfterBusy = true;
    }
    m_model.setNotice(TodayFailure::text(error, TodayViewModel::requestFailedText));
}

void TodaySessionRunner::endBusy()
{
    // "starting" is cleared before the deferred load, which would otherwise defer itself again
    // and never run.
    m_model.setStarting(false);
    if (m_reloadAfterBusy) {
        m_reloadAfterBusy = false;
        // Dropping the task does not cancel it: a QCoro coroutine runs on after its Task object is
        // destroyed.
        auto task = m_model.load();
    }
}

QCoro::Task<> TodaySessionRunner::extend()
{
    const std::optional<TimesUpState> &timesUp = m_model.timesUp();
    if (m_model.starting() || !timesUp)
        co_return;
    // The minutes are worked out before the suspension, since timesUp refers to state inside the
    // model, which may be gone or changed afterwards.
    const EndPromptExtension allowed
        = EndPromptModel::extension(timesUp->extensionMinutes, timesUp->plannedMinutes);
    if (!allowed.canExtend)
        co_return;
    QPointer<TodayViewModel> self(&m_model);
    m_model.setStarting(true);
    std::exception_ptr failure;
    try {
        const auto invocation = MenuCommand::extend(allowed.minutes).invocation();
        const CLIRunner runner = m_model.m_runner;
        co_await runner.run(invocation->path, invocation->input);
    } catch (...) {
        failure = std::current_exception();
    }
    // The model owns this runner, so once it is gone even m_model and the other members must not
    // be touched.
    if (!self)
        co_return;
    if (failure) {
        handleFocusFailure(failure);
    } else {
        m_model.setNotice(std::nullopt);
        m_model.setTimesUp(std::nullopt);
        m_model.changeBoard([](TodayBoard &board) { board.endTimesUp(false); });
        if (m_model.m_onExtended)
            m_model.m_onExtended();
    }
    if (self)
        endBusy();
}

// Relies on start() to hold "starting" and to call endBusy. True means no session is left to
// finish, so the plan may go on.
QCoro::Task<bool> TodaySessionRunner::finish(QString outcome)
{
    QPointer<TodayViewModel> self(&m_model);
    std::exception_ptr failure;
    try {
        const auto invocation = MenuCommand::finish(outcome).invocation();
        const CLIRunner runner = m_model.m_runner;
        co_await runner.run(invocation->path, invocation->input);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    const std::optional<CLIError> cliError = TodayFailure::toolError(failure);
    // The tool reporting no active session counts as success: the session has already ended, which
    // is what was wanted. toolError gives nullopt for a null failure, so both tests work without
    // an error.
    if (!failure || (cliError && cliError->apiCode == TodayViewModel::noActiveSessionCode)) {
        m_model.setTimesUp(std::nullopt);
        m_model.changeBoard([](TodayBoard &board) { board.endTimesUp(true); });
        co_return true;
    }
    handleFocusFailure(failure);
    co_return false;
}

QCoro::Task<> TodaySessionRunner::start()
{
    if (!m_model.canStart())
        co_return;
    const FocusMinutes::Result minutes = m_model.board().minutesResult();
    // Minutes that do not resolve to an int end the call here, before "starting" is set, so there
    // is nothing to undo.
    if (!std::holds_alternative<int>(minutes))
        co_return;
    QPointer<TodayViewModel> self(&m_model);
    // The start sends the board as the user saw it when clicking; the finish before it changes
    // the board (it leaves the times-up choice).
    const TodayBoard copy = m_model.board();
    const QList<TodayStartStep> steps = TodayStartPlan::steps(m_model.timesUp(), copy.sessionActive);
    m_model.setStarting(true);

    bool finished = false;
    // For a plan of finish then start, a failed finish breaks out and no start is sent. If the
    // finish succeeds and the start fails without a conflict, finished is true and m_onConflict is
    // called below.
    for (const TodayStartStep &step : steps) {
        if (const TodayStartStep::Finish *finishStep = step.getFinish()) {
            const bool ok = co_await finish(finishStep->outcome);
            if (!self)
                co_return;
            if (!ok)
                break;
            finished = true;
            continue;
        }
        // The live board is asked, not the copy, because the finish may have changed it. The
        // model's own canStart would refuse here, as this operation has already set "starting".
        if (!m_model.board().canStart())
            break;
        const StartOutcome outcome = co_await startSession(copy, std::get<int>(minutes));
        if (!self)
            co_return;
        // The finish went through but the start did not: the owner must learn the session ended.
        if (outcome == StartOutcome::failed && finished && m_model.m_onConflict)
            m_model.m_onConflict();
    }
    if (self)
        endBusy();
}

QCoro::Task<TodaySessionRunner::StartOutcome> TodaySessionRunner::startSession(TodayBoard copy, int minutes)
{
    QPointer<TodayViewModel> self(&m_model);
    std::exception_ptr failure;
    // Building the input and key happens inside the try, so an exception there is reported like a
    // failed run.
    try {
        const QJsonObject input = copy.startInput(minutes);
        const QStringList extra = { operationKeyArgument, m_model.m_operationKeys.key(input) };
        const CLIRunner runner = m_model.m_runner;
        co_await runner.run(startCommand, input, extra);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return StartOutcome::failed;
    if (!failure) {
        if (m_model.m_defaults)
            m_model.m_defaults->setValue(FocusMinutes::lastUsedKey, minutes);
        m_model.setNotice(std::nullopt);
        if (m_model.m_onStarted)
            m_model.m_onStarted();
        co_return StartOutcome::started;
    }
    // Conflict is kept apart from failed because handleFocusFailure already calls m_onConflict for
    // it; start() would otherwise call it a second time after a finish.
    const bool conflict = TodayFailure::isConflict(failure);
    handleFocusFailure(failure);
    co_return conflict ? StartOutcome::conflict : StartOutcome::failed;
}

QCoro::Task<> TodaySessionRunner::enable()
{
    if (m_model.starting())
        co_return;
    QPointer<TodayViewModel> self(&m_model);
    m_model.setStarting(true);
    std::exception_ptr failure;
    try {
        const QJsonObject input { { QStringLiteral("enabled"), true } };
        const CLIRunner runner = m_model.m_runner;
        co_await runner.run(settingsCommand, input);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Switched on, or already on elsewhere: the status changed under us either way.
    if (!failure || TodayFailure::isConflict(failure)) {
        if (m_model.m_onConflict)
            m_model.m_onConflict();
        m_reloadAfterBusy = true;
    } else {
        // Other failures go to the load error rather than the notice, and no reload is flagged.
        m_model.setLoadError(TodayFailure::text(failure, TodayViewModel::requestFailedText));
    }
    if (self)
        endBusy();
}

} // namespace tavolet
