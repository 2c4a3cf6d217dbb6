#include "today/TodayLoader.h"

#include "common/DefaultsStore.h"
#include "focus/AutoPromptSchedule.h"
#include "focus/AutofillPolicy.h"
#include "focus/AutofillSummary.h"
#include "focus/KSTDate.h"
#include "menu/MenuCommand.h"
#include "today/TodayFailure.h"
#include "today/TodayViewModel.h"

#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <qcoro/qcorofuture.h>

namespace tavolet {

namespace {

bool s_autofillUnavailable = false;

const QStringList projectsArguments
    = { QStringLiteral("projects"), QStringLiteral("list"), QStringLiteral("--all") };
const QStringList mineCommand = { QStringLiteral("scrums"), QStringLiteral("items"), QStringLiteral("mine") };

std::optional<qint64> plannedMinutes(const std::optional<FocusStatus::Session> &session)
{
    if (!session)
        return std::nullopt;
    return session->plannedMinutes;
}

} // namespace

struct TodayLoader::AutofillRead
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

TodayLoader::TodayLoader(TodayViewModel &model)
    : m_model(model)
{ }

TodayLoader::~TodayLoader() = default;

bool TodayLoader::autofillUnavailable()
{
    return s_autofillUnavailable;
}

void TodayLoader::resetAutofillUnavailable()
{
    s_autofillUnavailable = false;
}

QCoro::Task<> TodayLoader::load()
{
    // The model dies with its window while a read is out: after every suspension, check it
    // before touching the model or this loader (which it owns).
    QPointer<TodayViewModel> self(&m_model);
    if (m_model.phase() != TodayViewModel::Phase::ready)
        m_model.setPhase(TodayViewModel::Phase::loading);
    m_model.setRefreshing(true);
    m_model.setLoadError(std::nullopt);

    // The early card read: the plain card reads only read, so they start alongside the status
    // read and are dropped when the status says recording is off. Autofill prepares the day's
    // scrums and must not run while recording is off, so when it is wanted, or another load's
    // autofill is in flight (which the mine read would join), the cards wait for the status.
    std::optional<QCoro::Task<Cards>> early;
    try {
        const Instant at = m_model.now();
        if (!m_autofillTask && !wantsAutofill(KSTDate::today(at), at))
            early.emplace(readCards());
    } catch (...) { }

    std::optional<FocusStatus> status;
    std::optional<Cards> cards;
    std::exception_ptr failure;
    try {
        const auto invocation = MenuCommand::refresh().invocation();
        const QByteArray output = co_await m_model.m_runner.run(invocation->path, invocation->input);
        if (!self)
            co_return;
        status = FocusStatus::decode(output, m_model.now());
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
        m_model.setPhase(TodayViewModel::Phase::disabled);
        m_model.setRefreshing(false);
        co_return;
    }

    // A times-up choice made for a session that has ended or moved on no longer applies.
    const bool sessionActive = status->session.has_value();
    if (m_model.timesUp() && !m_model.timesUp()->stillApplies(status->session))
        m_model.setTimesUp(std::nullopt);
    const bool firstLoad = m_model.phase() != TodayViewModel::Phase::ready;
    m_model.changeBoard([&](TodayBoard &board) {
        if (firstLoad)
            board = TodayBoard::firstLoad(cards->mine, cards->projects, board);
        board.refresh(cards->mine, status->carryOver, cards->projects, sessionActive);
    });
    if (m_model.timesUp()) {
        TimesUpState updated = *m_model.timesUp();
        updated.updatePlan(plannedMinutes(status->session));
        m_model.setTimesUp(updated);
        m_model.applyTimesUp();
    } else {
        m_model.changeBoard([](TodayBoard &board) { board.endTimesUp(false); });
    }
    m_lastCarryOver = status->carryOver;
    updateRecommendation(sessionActive);
    m_model.dropStaleEditing();
    m_model.setPhase(TodayViewModel::Phase::ready);

    co_await loadCandidates(std::nullopt);
    if (self)
        m_model.setRefreshing(false);
}

void TodayLoader::failLoad(const std::exception_ptr &error)
{
    const QString message = TodayFailure::text(error, TodayViewModel::loadFailedText);
    m_model.setLoadError(message);
    if (m_model.phase() == TodayViewModel::Phase::ready)
        m_model.setNotice(message);
    else
        m_model.setPhase(TodayViewModel::Phase::failed);
    m_model.setRefreshing(false);
}

QCoro::Task<> TodayLoader::reloadCards()
{
    QPointer<TodayViewModel> self(&m_model);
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
        m_model.setNotice(TodayFailure::text(failure, TodayViewModel::loadFailedText));
        co_return;
    }
    m_model.changeBoard([&](TodayBoard &board) {
        board.reload(cards->mine, cards->projects);
        board.recommend(m_lastCarryOver, false);
    });
    m_model.dropStaleEditing();
    co_await loadCandidates(std::nullopt);
}

QCoro::Task<TodayLoader::Cards> TodayLoader::readCards()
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

QCoro::Task<QList<ProjectRef>> TodayLoader::readProjects()
{
    try {
        const CLIRunner runner = m_model.m_runner;
        const QByteArray output = co_await runner.run(projectsArguments);
        co_return ProjectRef::decodeList(output);
    } catch (...) {
        co_return QList<ProjectRef> {};
    }
}

bool TodayLoader::wantsAutofill(const QString &today, Instant at) const
{
    const std::optional<QString> lastDate
        = m_model.m_defaults ? m_model.m_defaults->string(AutofillPolicy::lastDateKey) : std::nullopt;
    return AutofillPolicy::read(lastDate, today, s_autofillUnavailable, AutoPromptSchedule::isWorkHours(at),
               m_model.userOpened())
        == AutofillPolicy::Read::Autofill;
}

QCoro::Task<MineResponse> TodayLoader::readMine()
{
    QPointer<TodayViewModel> self(&m_model);
    const Instant at = m_model.now();
    const QString today = KSTDate::today(at);
    if (wantsAutofill(today, at) || m_autofillTask) {
        // The shared autofill promise: the first mine read of the day runs autofill, and a mine
        // read that comes while it runs joins its answer instead of running it again. The run
        // is registered before it first suspends, so a load started meanwhile finds it.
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
            }(m_model.m_runner, AutofillPolicy::arguments(today), read);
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
        // Only the read that ended is forgotten: a newer one may have taken its place.
        if (m_autofillTask == read)
            m_autofillTask.reset();
        if (mine) {
            if (m_model.m_defaults)
                m_model.m_defaults->setValue(AutofillPolicy::lastDateKey, today);
            if (const std::optional<QString> banner = AutofillSummary::decode(result.bytes).banner())
                m_model.setAutofillBanner(banner);
            co_return *mine;
        }
        if (AutofillPolicy::fallback(failure) == AutofillPolicy::Fallback::Unavailable)
            s_autofillUnavailable = true;
    }

    const QJsonObject input { { QStringLiteral("date"), today } };
    const CLIRunner runner = m_model.m_runner;
    const QByteArray output = co_await runner.run(mineCommand, input);
    co_return MineResponse::decode(output);
}

QCoro::Task<> TodayLoader::loadCandidates(std::optional<QString> only)
{
    QPointer<TodayViewModel> self(&m_model);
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
    for (const BoardCard &card : std::as_const(m_model.board().cards)) {
        if (only && card.scrumId != *only)
            continue;
        QStringList arguments;
        try {
            arguments = TodayBoard::candidatesCommand(card).arguments();
        } catch (...) {
            continue;
        }
        pending.push_back({ card.scrumId, readOne(m_model.m_runner, arguments) });
    }

    TodayViewModel::CandidateMap read;
    for (Pending &one : pending) {
        QList<SprintCandidate> candidates = co_await one.read;
        read.insert(one.scrumId, std::move(candidates));
    }
    if (!self)
        co_return;
    if (!only) {
        m_model.setCandidates(read);
        co_return;
    }
    // Other cards' entries may have changed while this one was read: keep them as they are now.
    TodayViewModel::CandidateMap merged = m_model.candidates();
    for (auto entry = read.cbegin(); entry != read.cend(); ++entry)
        merged.insert(entry.key(), entry.value());
    m_model.setCandidates(merged);
}

void TodayLoader::updateRecommendation(bool sessionActive)
{
    if (!sessionActive && !m_model.timesUp()) {
        const bool preselect = !m_recommendationSpent;
        m_model.changeBoard([&](TodayBoard &board) { board.recommend(m_lastCarryOver, preselect); });
        m_recommendationSpent = true;
    } else {
        m_recommendationSpent = false;
        m_model.changeBoard([&](TodayBoard &board) { board.recommend(m_lastCarryOver, false); });
    }
}

} // namespace tavolet
