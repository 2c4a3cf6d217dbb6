// The today window's documents (scrums of the day, projects, sprint candidates, the autofill
// summary): each decoder on the same bytes, then the board built from what decoded, every
// selection and every write command on it.
#include "FuzzWalk.h"
#include "focus/AutofillSummary.h"
#include "focus/DecodingError.h"
#include "today/Recommender.h"
#include "today/TodayBoard.h"

#include <QByteArray>

namespace {

using namespace tavolet;

// Turns a DecodingError into an empty optional, so one decoder's refusal does not keep the others
// from the same bytes. Any other exception passes through and ends the run.
template <typename F> auto attempt(F decode) -> std::optional<decltype(decode())>
{
    try {
        return decode();
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

// Takes the board by value: the selections, applied scrums and refreshes below change this copy,
// and the caller can go on using its own.
void walkBoard(TodayBoard board, const MineResponse &mine, const QList<SprintCandidate> &candidates)
{
    QList<ItemRef> refs;
    for (const TodayBoard::Card &card : board.cards) {
        for (const TodayBoard::Row &row : card.rows)
            refs.append({ card.scrumId, row.itemId });
    }
    for (const ItemRef &ref : refs) {
        // Asked right before each toggle, so the answer reflects the selections made so far.
        if (board.isSelectable(ref))
            board.toggleSelection(ref);
    }
    FuzzWalk::require(board.selectedCount() <= TodayBoard::maxSelection, "selection within its limit");
    QList<TodayBoard::CarryOver> carryOver;
    // mid() clamps to what is there, so a board with fewer than three rows, or none, gives a
    // shorter or empty list.
    for (const ItemRef &ref : refs.mid(0, 3))
        carryOver.append({ ref.scrumId, ref.itemId, std::nullopt });
    board.recommend(carryOver, true);
    Recommender::recommend(board.cards, refs.mid(0, 2), board.memberId);
    board.stepMinutes(30);
    board.stepMinutes(-30);
    if (board.canStart())
        FuzzWalk::require(!board.startInput(60).isEmpty(), "a start has input");

    for (const TodayBoard::Card &card : board.cards) {
        TodayBoard::sprintChoices(card, candidates);
        TodayBoard::candidatesCommand(card);
        TodayBoard::saveCommandAddingWhirlwind(card, QStringLiteral("새 업무"));
        for (const SprintCandidate &candidate : candidates)
            TodayBoard::saveCommandAddingSprint(card, candidate.identifier);
        for (const TodayBoard::Row &row : card.rows) {
            TodayBoard::checkCommand(card, row, !row.done);
            TodayBoard::saveCommandEditing(card, row.itemId, row.text + QStringLiteral("!"));
            TodayBoard::saveCommandRemoving(card, row.itemId);
        }
    }
    // Comes after the command loop, so those commands were built from the cards before any scrum
    // was applied. It goes over the decoded scrums, not board.cards, which apply() may change.
    for (const MineResponse::Scrum &scrum : mine.scrums)
        board.apply(scrum);
    for (const ProjectRef &project : board.projectsWithoutScrum)
        TodayBoard::createScrumCommand(project.id, QStringLiteral("2025-03-04"));
    board.refresh(mine, carryOver, board.projectsWithoutScrum, true);
    board.refresh(mine, {}, board.projectsWithoutScrum, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto mine = attempt([&] { return MineResponse::decode(bytes); });
    const auto projects = attempt([&] { return ProjectRef::decodeList(bytes); });
    const auto candidates = attempt([&] { return SprintCandidate::decodeList(bytes); });
    // These last two results are dropped; the calls are here only to run the decoders.
    attempt([&] { return AutofillSummary::decode(bytes); });
    attempt([&] { return MineResponse::Scrum::decodeList(bytes); });
    // A board needs the decoded response, while missing projects or candidates just become empty
    // lists.
    if (mine) {
        const TodayBoard board(*mine, {}, projects.value_or(QList<ProjectRef> {}));
        walkBoard(board, *mine, candidates.value_or(QList<SprintCandidate> {}));
        // board is still as constructed here, since the first walk worked on a copy. With no
        // candidates, this second walk builds no sprint-adding commands.
        walkBoard(TodayBoard::firstLoad(*mine, projects.value_or(QList<ProjectRef> {}), board), *mine, {});
    }
    return 0;
}
