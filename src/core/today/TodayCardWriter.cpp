#include "today/TodayCardWriter.h"

#include "focus/KSTDate.h"
#include "today/TodayFailure.h"
#include "today/TodayLoader.h"
#include "today/TodayViewModel.h"

#include <QPointer>
#include <qcoro/qcorotimer.h>

namespace tavolet {

TodayCardWriter::TodayCardWriter(TodayViewModel &model)
    : m_model(model)
{ }

QCoro::Task<bool> TodayCardWriter::write(BoardCommand command, QString scrumId)
{
    // The card is marked busy before the first suspension, so a second click on it, which
    // arrives while this write is out, is refused here rather than sent with a stale revision.
    if (m_model.isCardBusy(scrumId))
        co_return false;
    QPointer<TodayViewModel> self(&m_model);
    m_model.setBusy(scrumId, true);

    QByteArray answer;
    std::exception_ptr failure;
    try {
        const QStringList arguments = command.arguments();
        const CLIRunner runner = m_model.m_runner;
        answer = co_await runner.run(arguments);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure) {
        co_await handleWriteFailure(failure);
        if (self)
            m_model.setBusy(scrumId, false);
        co_return false;
    }

    std::optional<MineResponse::Scrum> scrum;
    try {
        scrum = MineResponse::Scrum::decodeList(answer);
    } catch (...) { }
    // The notice is cleared before any re-read, so that a re-read that fails can still say so.
    m_model.setNotice(std::nullopt);
    if (scrum) {
        m_model.changeBoard([&](TodayBoard &board) {
            board.apply(*scrum);
            board.recommend(m_model.m_loader->lastCarryOver(), false);
        });
        if (command.changesCandidates)
            co_await m_model.m_loader->loadCandidates(scrumId);
    } else {
        // The write went through; only its answer is unreadable, so read the cards instead.
        co_await m_model.m_loader->reloadCards();
    }
    // The card stays busy until its re-read has ended: until then the board holds the revision
    // from before this write, and a write sent with it would be refused as a conflict.
    if (self)
        m_model.setBusy(scrumId, false);
    co_return true;
}

QCoro::Task<> TodayCardWriter::handleWriteFailure(std::exception_ptr error)
{
    if (TodayFailure::isConflict(error)) {
        QPointer<TodayViewModel> self(&m_model);
        co_await m_model.m_loader->reloadCards();
        if (self)
            m_model.setNotice(TodayViewModel::conflictText);
        co_return;
    }
    m_model.setNotice(TodayFailure::text(error, TodayViewModel::requestFailedText));
}

void TodayCardWriter::toggleDone(const BoardCard &card, const BoardRow &row)
{
    auto task = write(TodayBoard::checkCommand(card, row, !row.done), card.scrumId);
}

void TodayCardWriter::addWhirlwindAfterComposition(const BoardCard &card)
{
    auto task = [](QPointer<TodayViewModel> self, QString scrumId) -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (self)
            co_await self->addWhirlwind(scrumId);
    }(&m_model, card.scrumId);
}

QCoro::Task<> TodayCardWriter::addWhirlwind(QString scrumId)
{
    const QList<BoardCard> &cards = m_model.board().cards;
    const auto card = std::find_if(
        cards.cbegin(), cards.cend(), [&](const BoardCard &c) { return c.scrumId == scrumId; });
    if (card == cards.cend() || m_model.isCardBusy(scrumId))
        co_return;
    const QString text = m_model.draft(scrumId);
    if (const std::optional<QString> problem = TodayBoard::textProblem(text)) {
        m_model.setNotice(problem);
        co_return;
    }
    const std::optional<BoardCommand> command = TodayBoard::saveCommandAddingWhirlwind(*card, text);
    if (!command)
        co_return;
    QPointer<TodayViewModel> self(&m_model);
    const bool applied = co_await write(*command, scrumId);
    // Text typed while the task was being added stays in the field.
    if (self && applied && m_model.drafts().contains(scrumId) && m_model.draft(scrumId) == text)
        m_model.setDraft(scrumId, QString());
}

void TodayCardWriter::saveEditingAfterComposition()
{
    auto task = [](QPointer<TodayViewModel> self) -> QCoro::Task<> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (self)
            co_await self->saveEditing();
    }(&m_model);
}

QCoro::Task<> TodayCardWriter::saveEditing()
{
    const std::optional<TodayEditing> &editing = m_model.editing();
    if (!editing || m_model.isCardBusy(editing->scrumId))
        co_return;
    const TodayEditing saved = *editing;
    const QList<BoardCard> &cards = m_model.board().cards;
    const auto card = std::find_if(
        cards.cbegin(), cards.cend(), [&](const BoardCard &c) { return c.scrumId == saved.scrumId; });
    if (card == cards.cend())
        co_return;
    if (const std::optional<QString> problem = TodayBoard::textProblem(saved.text)) {
        m_model.setNotice(problem);
        co_return;
    }
    const std::optional<BoardCommand> command
        = TodayBoard::saveCommandEditing(*card, saved.itemId, saved.text);
    if (!command)
        co_return;
    QPointer<TodayViewModel> self(&m_model);
    const bool applied = co_await write(*command, saved.scrumId);
    if (self && applied && m_model.editing() == saved)
        m_model.setEditing(std::nullopt);
}

void TodayCardWriter::remove(const BoardCard &card, const BoardRow &row)
{
    const std::optional<BoardCommand> command = TodayBoard::saveCommandRemoving(card, row.itemId);
    if (!command)
        return;
    auto task = [](QPointer<TodayViewModel> self, BoardCommand command, QString scrumId,
                    QString itemId) -> QCoro::Task<> {
        const bool applied = co_await self->m_writer->write(command, scrumId);
        if (self && applied && self->editing() && self->editing()->itemId == itemId)
            self->setEditing(std::nullopt);
    }(&m_model, *command, card.scrumId, row.itemId);
}

void TodayCardWriter::addSprint(const BoardCard &card, const SprintCandidate &candidate)
{
    const std::optional<BoardCommand> command
        = TodayBoard::saveCommandAddingSprint(card, candidate.identifier);
    if (!command)
        return;
    auto task = write(*command, card.scrumId);
}

void TodayCardWriter::createScrum(const ProjectRef &project)
{
    if (m_model.creatingScrum())
        return;
    auto task = runCreateScrum(project.id);
}

QCoro::Task<> TodayCardWriter::runCreateScrum(QString projectId)
{
    // Set before the first suspension: a second choice in the menu meanwhile is refused.
    QPointer<TodayViewModel> self(&m_model);
    m_model.setCreatingScrum(true);
    std::exception_ptr failure;
    try {
        const QStringList arguments
            = TodayBoard::createScrumCommand(projectId, KSTDate::today(m_model.now())).arguments();
        const CLIRunner runner = m_model.m_runner;
        co_await runner.run(arguments);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        co_await handleWriteFailure(failure);
    } else {
        // Cleared before the re-read, as after a card write.
        m_model.setNotice(std::nullopt);
        co_await m_model.m_loader->reloadCards();
    }
    // Held until the new card is on the board, so the project cannot be chosen twice.
    if (self)
        m_model.setCreatingScrum(false);
}

} // namespace tavolet
