#include "today/TodayViewModel.h"

#include "cli/ErrorPolicy.h"
#include "common/DefaultsStore.h"
#include "focus/AutoPromptSchedule.h"
#include "focus/AutofillPolicy.h"
#include "focus/AutofillSummary.h"
#include "focus/EndPromptModel.h"
#include "focus/FocusMinutes.h"
#include "focus/KSTDate.h"
#include "menu/MenuCommand.h"
#include "today/TodayStartPlan.h"
#include "today/TodayWindowPolicy.h"

#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

namespace tavolet {

namespace {

bool s_autofillUnavailable = false;

const QStringList projectsArguments
    = { QStringLiteral("projects"), QStringLiteral("list"), QStringLiteral("--all") };
const QStringList mineCommand = { QStringLiteral("scrums"), QStringLiteral("items"), QStringLiteral("mine") };
const QStringList startCommand = { QStringLiteral("focus"), QStringLiteral("start") };
const QStringList settingsCommand
    = { QStringLiteral("focus"), QStringLiteral("settings"), QStringLiteral("set") };
const QString operationKeyArgument = QStringLiteral("--operation-key");

std::optional<CLIError> toolError(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const CLIError &cliError) {
        return cliError;
    } catch (...) { }
    return std::nullopt;
}

/// The tool's own message, else the caller's fixed text.
QString failureText(const std::exception_ptr &error, const QString &fallback)
{
    const std::optional<CLIError> cliError = toolError(error);
    return cliError ? cliError->message : fallback;
}

/// A refusal that only says our picture is stale (a conflict code or status 409).
bool isConflict(const std::exception_ptr &error)
{
    const std::optional<CLIError> cliError = toolError(error);
    return cliError && ErrorPolicy::next(*cliError).kind == NextAction::Kind::Refresh;
}

std::optional<qint64> plannedMinutes(const std::optional<FocusStatus::Session> &session)
{
    if (!session)
        return std::nullopt;
    return session->plannedMinutes;
}

} // namespace

struct TodayViewModel::AutofillRead
{
    /// The run's output, or the error it ended with.
    struct Result
    {
        QByteArray bytes;
        std::exception_ptr error;
    };
    QPromise<Result> promise;
    QFuture<Result> future = promise.future();
};

TodayViewModel::TodayViewModel(CLIRunner runner, std::shared_ptr<DefaultsStore> defaults, QObject *parent)
    : QObject(parent)
    , m_runner(std::move(runner))
    , m_defaults(std::move(defaults))
    , m_clock([] { return std::chrono::system_clock::now(); })
{
    const std::optional<qint64> remembered
        = m_defaults ? m_defaults->integer(FocusMinutes::lastUsedKey) : std::nullopt;
    m_board.minutesText = QString::number(FocusMinutes::defaultMinutes(remembered));
    m_shownCanStart = canStart();
    m_shownCancelShortcut = cancelShortcutEnabled();
}

TodayViewModel::~TodayViewModel() = default;

void TodayViewModel::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void TodayViewModel::setOperationKeys(OperationKeys keys)
{
    m_operationKeys = std::move(keys);
}

void TodayViewModel::setOnStarted(Callback callback)
{
    m_onStarted = std::move(callback);
}

void TodayViewModel::setOnExtended(Callback callback)
{
    m_onExtended = std::move(callback);
}

void TodayViewModel::setOnCancel(Callback callback)
{
    m_onCancel = std::move(callback);
}

void TodayViewModel::setOnConflict(Callback callback)
{
    m_onConflict = std::move(callback);
}

void TodayViewModel::setUserOpened(bool opened)
{
    m_userOpened = opened;
}

bool TodayViewModel::autofillUnavailable()
{
    return s_autofillUnavailable;
}

void TodayViewModel::resetAutofillUnavailable()
{
    s_autofillUnavailable = false;
}

bool TodayViewModel::canStart() const
{
    return m_phase == Phase::ready && !m_starting && m_board.canStart()
        && !TodayStartPlan::steps(m_timesUp, m_board.sessionActive).isEmpty();
}

bool TodayViewModel::cancelShortcutEnabled() const
{
    return TodayWindowPolicy::cancelShortcutEnabled(m_editing.has_value(), m_drafts);
}

bool TodayViewModel::isEditing(const QString &scrumId, const QString &itemId) const
{
    return m_editing && m_editing->scrumId == scrumId && m_editing->itemId == itemId;
}

bool TodayViewModel::isRowSelectable(const ItemRef &ref) const
{
    return !m_starting && m_board.isSelectable(ref);
}

// Loading

QCoro::Task<> TodayViewModel::load()
{
    if (m_starting) {
        m_reloadAfterBusy = true;
        co_return;
    }
    QPointer<TodayViewModel> self(this);
    if (m_phase != Phase::ready)
        setPhase(Phase::loading);
    setRefreshing(true);
    setLoadError(std::nullopt);

    // The plain card reads only read, so they start alongside the status read and are dropped
    // when the status says recording is off. Autofill prepares the day's scrums: it waits for
    // the status.
    std::optional<QCoro::Task<Cards>> early;
    try {
        const Instant at = now();
        if (!m_autofillTask && !wantsAutofill(KSTDate::today(at), at))
            early.emplace(readCards());
    } catch (...) { }

    std::optional<FocusStatus> status;
    std::optional<Cards> cards;
    std::exception_ptr failure;
    try {
        const auto invocation = MenuCommand::refresh().invocation();
        const QByteArray output = co_await m_runner.run(invocation->path, invocation->input);
        if (!self)
            co_return;
        status = FocusStatus::decode(output, now());
        if (status->enabled && early)
            cards = co_await *early;
        else if (status->enabled)
            cards = co_await readCards();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        failLoad(failure);
        co_return;
    }
    if (!status->enabled) {
        setPhase(Phase::disabled);
        setRefreshing(false);
        co_return;
    }

    // A times-up choice made for a session that has ended or moved on no longer applies.
    const bool sessionActive = status->session.has_value();
    if (m_timesUp && !m_timesUp->stillApplies(status->session))
        setTimesUp(std::nullopt);
    changeBoard([&](TodayBoard &board) {
        if (m_phase != Phase::ready)
            board = TodayBoard::firstLoad(cards->mine, cards->projects, board);
        board.refresh(cards->mine, status->carryOver, cards->projects, sessionActive);
    });
    if (m_timesUp) {
        TimesUpState updated = *m_timesUp;
        updated.updatePlan(plannedMinutes(status->session));
        setTimesUp(updated);
        applyTimesUp();
    } else {
        changeBoard([](TodayBoard &board) { board.endTimesUp(false); });
    }
    m_lastCarryOver = status->carryOver;
    updateRecommendation(sessionActive);
    dropStaleEditing();
    setPhase(Phase::ready);

    co_await loadCandidates(std::nullopt);
    if (self)
        setRefreshing(false);
}

void TodayViewModel::failLoad(const std::exception_ptr &error)
{
    const QString message = failureText(error, loadFailedText);
    setLoadError(message);
    if (m_phase == Phase::ready)
        setNotice(message);
    else
        setPhase(Phase::failed);
    setRefreshing(false);
}

QCoro::Task<> TodayViewModel::reloadCards()
{
    QPointer<TodayViewModel> self(this);
    std::optional<Cards> cards;
    std::exception_ptr failure;
    try {
        cards = co_await readCards();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        setNotice(failureText(failure, loadFailedText));
        co_return;
    }
    changeBoard([&](TodayBoard &board) {
        board.reload(cards->mine, cards->projects);
        board.recommend(m_lastCarryOver, false);
    });
    dropStaleEditing();
    co_await loadCandidates(std::nullopt);
}

QCoro::Task<TodayViewModel::Cards> TodayViewModel::readCards()
{
    // Started before the mine read and awaited after it: the two run side by side.
    QCoro::Task<QList<ProjectRef>> projects = readProjects();
    std::exception_ptr failure;
    MineResponse mine;
    try {
        mine = co_await readMine();
    } catch (...) {
        failure = std::current_exception();
    }
    QList<ProjectRef> projectList = co_await projects;
    if (failure)
        std::rethrow_exception(failure);
    co_return Cards { std::move(mine), std::move(projectList) };
}

QCoro::Task<QList<ProjectRef>> TodayViewModel::readProjects()
{
    try {
        const CLIRunner runner = m_runner;
        const QByteArray output = co_await runner.run(projectsArguments);
        co_return ProjectRef::decodeList(output);
    } catch (...) {
        co_return QList<ProjectRef> {};
    }
}

bool TodayViewModel::wantsAutofill(const QString &today, Instant at) const
{
    const std::optional<QString> lastDate
        = m_defaults ? m_defaults->string(AutofillPolicy::lastDateKey) : std::nullopt;
    return AutofillPolicy::read(
               lastDate, today, s_autofillUnavailable, AutoPromptSchedule::isWorkHours(at), m_userOpened)
        == AutofillPolicy::Read::Autofill;
}

QCoro::Task<MineResponse> TodayViewModel::readMine()
{
    QPointer<TodayViewModel> self(this);
    const Instant at = now();
    const QString today = KSTDate::today(at);
    if (wantsAutofill(today, at) || m_autofillTask) {
        std::shared_ptr<AutofillRead> read = m_autofillTask;
        if (!read) {
            read = std::make_shared<AutofillRead>();
            m_autofillTask = read;
            auto run = [](CLIRunner runner, QStringList arguments,
                           std::shared_ptr<AutofillRead> read) -> QCoro::Task<> {
                read->promise.start();
                AutofillRead::Result result;
                try {
                    result.bytes = co_await runner.run(arguments);
                } catch (...) {
                    result.error = std::current_exception();
                }
                read->promise.addResult(result);
                read->promise.finish();
            }(m_runner, AutofillPolicy::arguments(today), read);
        }
        const QFuture<AutofillRead::Result> future = read->future;
        const AutofillRead::Result result = co_await future;
        if (!self)
            co_return MineResponse::empty();
        std::exception_ptr failure = result.error;
        std::optional<MineResponse> mine;
        if (!failure) {
            try {
                mine = MineResponse::decode(result.bytes);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        if (m_autofillTask == read)
            m_autofillTask.reset();
        if (mine) {
            if (m_defaults)
                m_defaults->setValue(AutofillPolicy::lastDateKey, today);
            if (const std::optional<QString> banner = AutofillSummary::decode(result.bytes).banner())
                setAutofillBanner(banner);
            co_return *mine;
        }
        if (AutofillPolicy::fallback(failure) == AutofillPolicy::Fallback::Unavailable)
            s_autofillUnavailable = true;
    }

    const QJsonObject input { { QStringLiteral("date"), today } };
    const CLIRunner runner = m_runner;
    const QByteArray output = co_await runner.run(mineCommand, input);
    co_return MineResponse::decode(output);
}

QCoro::Task<> TodayViewModel::loadCandidates(std::optional<QString> only)
{
    QPointer<TodayViewModel> self(this);
    struct Pending
    {
        QString scrumId;
        QCoro::Task<QList<SprintCandidate>> read;
    };
    auto readOne = [](CLIRunner runner, QStringList arguments) -> QCoro::Task<QList<SprintCandidate>> {
        try {
            const QByteArray output = co_await runner.run(arguments);
            co_return SprintCandidate::decodeList(output);
        } catch (...) {
            co_return QList<SprintCandidate> {};
        }
    };

    std::vector<Pending> pending;
    for (const BoardCard &card : std::as_const(m_board.cards)) {
        if (only && card.scrumId != *only)
            continue;
        QStringList arguments;
        try {
            arguments = TodayBoard::candidatesCommand(card).arguments();
        } catch (...) {
            continue;
        }
        pending.push_back({ card.scrumId, readOne(m_runner, arguments) });
    }

    CandidateMap read;
    for (Pending &one : pending) {
        QList<SprintCandidate> candidates = co_await one.read;
        read.insert(one.scrumId, std::move(candidates));
    }
    if (!self)
        co_return;
    if (!only) {
        setCandidates(read);
        co_return;
    }
    // Other cards' entries may have changed while this one was read: keep them as they are now.
    CandidateMap merged = m_candidates;
    for (auto entry = read.cbegin(); entry != read.cend(); ++entry)
        merged.insert(entry.key(), entry.value());
    setCandidates(merged);
}

void TodayViewModel::updateRecommendation(bool sessionActive)
{
    if (!sessionActive && !m_timesUp) {
        const bool preselect = !m_recommendationSpent;
        changeBoard([&](TodayBoard &board) { board.recommend(m_lastCarryOver, preselect); });
        m_recommendationSpent = true;
    } else {
        m_recommendationSpent = false;
        changeBoard([&](TodayBoard &board) { board.recommend(m_lastCarryOver, false); });
    }
}

void TodayViewModel::dropStaleEditing()
{
    if (!m_editing)
        return;
    for (const BoardCard &card : std::as_const(m_board.cards)) {
        if (card.scrumId == m_editing->scrumId && card.row(m_editing->itemId))
            return;
    }
    setEditing(std::nullopt);
}

void TodayViewModel::applyTimesUp()
{
    if (!m_timesUp || !m_board.sessionActive || m_board.timesUp)
        return;
    const bool keep = m_timesUp->outcome == TimesUpOutcome::keep;
    const QList<FocusStatus::Item> items = m_timesUp->items;
    changeBoard([&](TodayBoard &board) { board.beginTimesUp(items, keep); });
}

// Writes

QCoro::Task<bool> TodayViewModel::write(BoardCommand command, QString scrumId)
{
    if (m_busyCards.contains(scrumId))
        co_return false;
    QPointer<TodayViewModel> self(this);
    setBusy(scrumId, true);

    QByteArray answer;
    std::exception_ptr failure;
    try {
        const QStringList arguments = command.arguments();
        const CLIRunner runner = m_runner;
        answer = co_await runner.run(arguments);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure) {
        co_await handleWriteFailure(failure);
        if (self)
            setBusy(scrumId, false);
        co_return false;
    }

    std::optional<MineResponse::Scrum> scrum;
    try {
        scrum = MineResponse::Scrum::decodeList(answer);
    } catch (...) { }
    // Cleared before any re-read, so that a re-read that fails can still say so.
    setNotice(std::nullopt);
    if (scrum) {
        changeBoard([&](TodayBoard &board) {
            board.apply(*scrum);
            board.recommend(m_lastCarryOver, false);
        });
        if (command.changesCandidates)
            co_await loadCandidates(scrumId);
    } else {
        // The write went through; only its answer is unreadable, so read the cards instead.
        co_await reloadCards();
    }
    if (self)
        setBusy(scrumId, false);
    co_return true;
}

QCoro::Task<> TodayViewModel::handleWriteFailure(std::exception_ptr error)
{
    if (isConflict(error)) {
        QPointer<TodayViewModel> self(this);
        co_await reloadCards();
        if (self)
            setNotice(conflictText);
        co_return;
    }
    setNotice(failureText(error, requestFailedText));
}

void TodayViewModel::toggleDone(const BoardCard &card, const BoardRow &row)
{
    auto task = write(TodayBoard::checkCommand(card, row, !row.done), card.scrumId);
}

void TodayViewModel::addWhirlwindAfterComposition(const BoardCard &card)
{
    auto task = [](QPointer<TodayViewModel> self, QString scrumId) -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (self)
            co_await self->addWhirlwind(scrumId);
    }(this, card.scrumId);
}

QCoro::Task<> TodayViewModel::addWhirlwind(QString scrumId)
{
    const auto card = std::find_if(m_board.cards.cbegin(), m_board.cards.cend(),
        [&](const BoardCard &c) { return c.scrumId == scrumId; });
    if (card == m_board.cards.cend() || m_busyCards.contains(scrumId))
        co_return;
    const QString text = m_drafts.value(scrumId);
    if (const std::optional<QString> problem = TodayBoard::textProblem(text)) {
        setNotice(problem);
        co_return;
    }
    const std::optional<BoardCommand> command = TodayBoard::saveCommandAddingWhirlwind(*card, text);
    if (!command)
        co_return;
    QPointer<TodayViewModel> self(this);
    const bool applied = co_await write(*command, scrumId);
    // Text typed while the task was being added stays in the field.
    if (self && applied && m_drafts.contains(scrumId) && m_drafts.value(scrumId) == text)
        setDraft(scrumId, QString());
}

void TodayViewModel::beginEditing(const BoardCard &card, const BoardRow &row)
{
    if (row.kind != BoardKind::whirlwind)
        return;
    setEditing(Editing { card.scrumId, row.itemId, row.text });
}

void TodayViewModel::saveEditingAfterComposition()
{
    auto task = [](QPointer<TodayViewModel> self) -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (self)
            co_await self->saveEditing();
    }(this);
}

QCoro::Task<> TodayViewModel::saveEditing()
{
    if (!m_editing || m_busyCards.contains(m_editing->scrumId))
        co_return;
    const Editing saved = *m_editing;
    const auto card = std::find_if(m_board.cards.cbegin(), m_board.cards.cend(),
        [&](const BoardCard &c) { return c.scrumId == saved.scrumId; });
    if (card == m_board.cards.cend())
        co_return;
    if (const std::optional<QString> problem = TodayBoard::textProblem(saved.text)) {
        setNotice(problem);
        co_return;
    }
    const std::optional<BoardCommand> command
        = TodayBoard::saveCommandEditing(*card, saved.itemId, saved.text);
    if (!command)
        co_return;
    QPointer<TodayViewModel> self(this);
    const bool applied = co_await write(*command, saved.scrumId);
    if (self && applied && m_editing == saved)
        setEditing(std::nullopt);
}

void TodayViewModel::remove(const BoardCard &card, const BoardRow &row)
{
    const std::optional<BoardCommand> command = TodayBoard::saveCommandRemoving(card, row.itemId);
    if (!command)
        return;
    auto task = [](QPointer<TodayViewModel> self, BoardCommand command, QString scrumId,
                    QString itemId) -> QCoro::Task<> {
        const bool applied = co_await self->write(command, scrumId);
        if (self && applied && self->m_editing && self->m_editing->itemId == itemId)
            self->setEditing(std::nullopt);
    }(this, *command, card.scrumId, row.itemId);
}

void TodayViewModel::addSprint(const BoardCard &card, const SprintCandidate &candidate)
{
    const std::optional<BoardCommand> command
        = TodayBoard::saveCommandAddingSprint(card, candidate.identifier);
    if (!command)
        return;
    auto task = write(*command, card.scrumId);
}

void TodayViewModel::createScrum(const ProjectRef &project)
{
    if (m_creatingScrum)
        return;
    auto task = runCreateScrum(project.id);
}

QCoro::Task<> TodayViewModel::runCreateScrum(QString projectId)
{
    QPointer<TodayViewModel> self(this);
    setCreatingScrum(true);
    std::exception_ptr failure;
    try {
        const QStringList arguments
            = TodayBoard::createScrumCommand(projectId, KSTDate::today(now())).arguments();
        const CLIRunner runner = m_runner;
        co_await runner.run(arguments);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        co_await handleWriteFailure(failure);
    } else {
        setNotice(std::nullopt);
        co_await reloadCards();
    }
    if (self)
        setCreatingScrum(false);
}

// Times-up

void TodayViewModel::setOutcome(TimesUpOutcome outcome)
{
    if (!m_timesUp || m_starting)
        return;
    TimesUpState changed = *m_timesUp;
    changed.outcome = outcome;
    setTimesUp(changed);
    changeBoard([&](TodayBoard &board) { board.setKeepCurrent(outcome == TimesUpOutcome::keep); });
}

void TodayViewModel::stepExtension(int delta)
{
    if (!m_timesUp)
        return;
    TimesUpState changed = *m_timesUp;
    changed.stepExtension(delta);
    setTimesUp(changed);
}

void TodayViewModel::leaveTimesUp()
{
    if (m_starting)
        return;
    setTimesUp(std::nullopt);
    changeBoard([](TodayBoard &board) { board.endTimesUp(false); });
}

void TodayViewModel::follow(const std::optional<FocusStatus::Session> &session)
{
    if (!m_timesUp)
        return;
    if (m_starting) {
        m_reloadAfterBusy = true;
        return;
    }
    if (!m_timesUp->stillApplies(session)) {
        leaveTimesUp();
        return;
    }
    TimesUpState updated = *m_timesUp;
    updated.updatePlan(plannedMinutes(session));
    setTimesUp(updated);
}

QCoro::Task<> TodayViewModel::extend()
{
    if (m_starting || !m_timesUp)
        co_return;
    const EndPromptExtension allowed
        = EndPromptModel::extension(m_timesUp->extensionMinutes, m_timesUp->plannedMinutes);
    if (!allowed.canExtend)
        co_return;
    QPointer<TodayViewModel> self(this);
    setStarting(true);
    std::exception_ptr failure;
    try {
        const auto invocation = MenuCommand::extend(allowed.minutes).invocation();
        const CLIRunner runner = m_runner;
        co_await runner.run(invocation->path, invocation->input);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        handleFocusFailure(failure);
    } else {
        setNotice(std::nullopt);
        setTimesUp(std::nullopt);
        changeBoard([](TodayBoard &board) { board.endTimesUp(false); });
        if (m_onExtended)
            m_onExtended();
    }
    if (self)
        endBusy();
}

// Session

void TodayViewModel::handleFocusFailure(const std::exception_ptr &error)
{
    if (isConflict(error)) {
        if (m_onConflict)
            m_onConflict();
        m_reloadAfterBusy = true;
    }
    setNotice(failureText(error, requestFailedText));
}

void TodayViewModel::endBusy()
{
    setStarting(false);
    if (m_reloadAfterBusy) {
        m_reloadAfterBusy = false;
        auto task = load();
    }
}

QCoro::Task<bool> TodayViewModel::finish(QString outcome)
{
    QPointer<TodayViewModel> self(this);
    std::exception_ptr failure;
    try {
        const auto invocation = MenuCommand::finish(outcome).invocation();
        const CLIRunner runner = m_runner;
        co_await runner.run(invocation->path, invocation->input);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    const std::optional<CLIError> cliError = toolError(failure);
    if (!failure || (cliError && cliError->apiCode == noActiveSessionCode)) {
        setTimesUp(std::nullopt);
        changeBoard([](TodayBoard &board) { board.endTimesUp(true); });
        co_return true;
    }
    handleFocusFailure(failure);
    co_return false;
}

QCoro::Task<> TodayViewModel::start()
{
    if (!canStart())
        co_return;
    const FocusMinutes::Result minutes = m_board.minutesResult();
    if (!std::holds_alternative<int>(minutes))
        co_return;
    QPointer<TodayViewModel> self(this);
    const TodayBoard copy = m_board;
    const QList<TodayStartStep> steps = TodayStartPlan::steps(m_timesUp, m_board.sessionActive);
    setStarting(true);

    bool finished = false;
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
        if (!m_board.canStart())
            break;
        const StartOutcome outcome = co_await startSession(copy, std::get<int>(minutes));
        if (!self)
            co_return;
        // The finish went through but the start did not: the owner must learn the session ended.
        if (outcome == StartOutcome::failed && finished && m_onConflict)
            m_onConflict();
    }
    if (self)
        endBusy();
}

QCoro::Task<TodayViewModel::StartOutcome> TodayViewModel::startSession(TodayBoard copy, int minutes)
{
    QPointer<TodayViewModel> self(this);
    std::exception_ptr failure;
    try {
        const QJsonObject input = copy.startInput(minutes);
        const QStringList extra = { operationKeyArgument, m_operationKeys.key(input) };
        const CLIRunner runner = m_runner;
        co_await runner.run(startCommand, input, extra);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return StartOutcome::failed;
    if (!failure) {
        if (m_defaults)
            m_defaults->setValue(FocusMinutes::lastUsedKey, minutes);
        setNotice(std::nullopt);
        if (m_onStarted)
            m_onStarted();
        co_return StartOutcome::started;
    }
    const bool conflict = isConflict(failure);
    handleFocusFailure(failure);
    co_return conflict ? StartOutcome::conflict : StartOutcome::failed;
}

QCoro::Task<> TodayViewModel::enable()
{
    if (m_starting)
        co_return;
    QPointer<TodayViewModel> self(this);
    setStarting(true);
    std::exception_ptr failure;
    try {
        const QJsonObject input { { QStringLiteral("enabled"), true } };
        const CLIRunner runner = m_runner;
        co_await runner.run(settingsCommand, input);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure || isConflict(failure)) {
        if (m_onConflict)
            m_onConflict();
        m_reloadAfterBusy = true;
    } else {
        setLoadError(failureText(failure, requestFailedText));
    }
    if (self)
        endBusy();
}

void TodayViewModel::cancel()
{
    if (m_onCancel)
        m_onCancel();
}

// Window modes

void TodayViewModel::applyPlainMode()
{
    if (m_starting)
        return;
    setTimesUp(std::nullopt);
    changeBoard([](TodayBoard &board) { board.endTimesUp(false); });
}

void TodayViewModel::applyTimesUpMode(const TimesUpState &state)
{
    if (m_starting || (m_timesUp && m_timesUp->sessionId == state.sessionId))
        return;
    changeBoard([](TodayBoard &board) { board.endTimesUp(false); });
    setTimesUp(state);
    applyTimesUp();
}

// Direct edits

void TodayViewModel::setDraft(const QString &scrumId, const QString &text)
{
    DraftMap drafts = m_drafts;
    drafts.insert(scrumId, text);
    assign(m_drafts, drafts, &TodayViewModel::draftsChanged, true);
}

void TodayViewModel::setEditing(const std::optional<Editing> &editing)
{
    assign(m_editing, editing, &TodayViewModel::editingChanged, true);
}

void TodayViewModel::setEditingText(const QString &text)
{
    if (!m_editing)
        return;
    Editing changed = *m_editing;
    changed.text = text;
    setEditing(changed);
}

void TodayViewModel::setNotice(const std::optional<QString> &notice)
{
    assign(m_notice, notice, &TodayViewModel::noticeChanged, false);
}

void TodayViewModel::setAutofillBanner(const std::optional<QString> &banner)
{
    assign(m_autofillBanner, banner, &TodayViewModel::autofillBannerChanged, false);
}

void TodayViewModel::toggleSelection(const ItemRef &ref)
{
    if (m_starting)
        return;
    changeBoard([&](TodayBoard &board) { board.toggleSelection(ref); });
}

void TodayViewModel::dropCarriedText(qsizetype index)
{
    changeBoard([&](TodayBoard &board) { board.dropCarriedText(index); });
}

void TodayViewModel::stepMinutes(int delta)
{
    changeBoard([&](TodayBoard &board) { board.stepMinutes(delta); });
}

void TodayViewModel::setMinutesText(const QString &text)
{
    changeBoard([&](TodayBoard &board) { board.minutesText = text; });
}

// Publishing

void TodayViewModel::changeBoard(const std::function<void(TodayBoard &)> &change)
{
    const TodayBoard before = m_board;
    change(m_board);
    if (m_board == before)
        return;
    Q_EMIT boardChanged();
    publishDerived();
}

template <typename T>
void TodayViewModel::assign(T &field, const T &value, void (TodayViewModel::*changed)(), bool derived)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(this->*changed)();
    if (derived)
        publishDerived();
}

void TodayViewModel::setPhase(Phase phase)
{
    assign(m_phase, phase, &TodayViewModel::phaseChanged, true);
}

void TodayViewModel::setTimesUp(const std::optional<TimesUpState> &timesUp)
{
    assign(m_timesUp, timesUp, &TodayViewModel::timesUpChanged, true);
}

void TodayViewModel::setCandidates(const CandidateMap &candidates)
{
    assign(m_candidates, candidates, &TodayViewModel::candidatesChanged, false);
}

void TodayViewModel::setBusy(const QString &scrumId, bool busy)
{
    QSet<QString> cards = m_busyCards;
    if (busy)
        cards.insert(scrumId);
    else
        cards.remove(scrumId);
    assign(m_busyCards, cards, &TodayViewModel::busyCardsChanged, false);
}

void TodayViewModel::setCreatingScrum(bool creating)
{
    assign(m_creatingScrum, creating, &TodayViewModel::creatingScrumChanged, false);
}

void TodayViewModel::setStarting(bool starting)
{
    assign(m_starting, starting, &TodayViewModel::startingChanged, true);
}

void TodayViewModel::setRefreshing(bool refreshing)
{
    assign(m_refreshing, refreshing, &TodayViewModel::refreshingChanged, false);
}

void TodayViewModel::setLoadError(const std::optional<QString> &error)
{
    assign(m_loadError, error, &TodayViewModel::loadErrorChanged, false);
}

void TodayViewModel::publishDerived()
{
    const bool start = canStart();
    if (start != m_shownCanStart) {
        m_shownCanStart = start;
        Q_EMIT canStartChanged();
    }
    const bool shortcut = cancelShortcutEnabled();
    if (shortcut != m_shownCancelShortcut) {
        m_shownCancelShortcut = shortcut;
        Q_EMIT cancelShortcutEnabledChanged();
    }
}

} // namespace tavolet
