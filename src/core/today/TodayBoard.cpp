/*
 * Keeps the today board in step with service reads and user choices, and builds the start request
 * from the result. Scrums become cards and rows; the selection and the recommendation name rows by
 * ItemRef instead of pointing at them, so cards can be replaced freely and the selection pruned
 * afterwards. refresh() handles a status read and picks between reload(), which keeps the user's
 * choices, and rebuild(), which starts over from the carry-over. The times-up methods run as
 * begin, keep on or off, then end, and the end can set a flag that a later refresh() uses up.
 */
#include "today/TodayBoard.h"

#include "today/Recommender.h"

#include <QJsonArray>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavolet {

namespace {

const QString sprintKind = u"sprint"_s;

BoardRow makeRow(const MineResponse::Item &item)
{
    BoardRow row;
    row.itemId = item.id;
    row.text = item.text;
    row.done = item.done;
    row.kindAsRead = item.kind;
    row.kind = item.kind == sprintKind ? BoardKind::sprint : BoardKind::whirlwind;

    // An issue attached to an item of another kind is ignored, including its priority, due date
    // and assignee.
    const MineResponse::Issue *issue = row.kind == BoardKind::sprint && item.issue ? &*item.issue : nullptr;
    if (issue && issue->identifier && !issue->identifier->isEmpty()) {
        const QString &identifier = *issue->identifier;
        // The item's own text wins over the issue name. With identifier "A-1", empty text and name
        // "Login", the title becomes "A-1 · Login".
        row.body = !item.text.isEmpty() ? item.text : issue->name.value_or(QString());
        row.title = row.body.isEmpty() ? identifier : identifier + u" · "_s + row.body;
        row.issueIdentifier = identifier;
    } else {
        // A sprint item whose issue has no identifier also lands here. The placeholder goes into
        // the displayed fields only, so row.text stays empty.
        row.body = !item.text.isEmpty() ? item.text : u"연결이 끊긴 업무"_s;
        row.title = row.body;
    }
    if (issue) {
        row.priority = issue->priority;
        row.dueDate = issue->date;
        row.assigneeId = issue->assigneeId;
    }
    return row;
}

BoardCard makeCard(const MineResponse::Scrum &scrum)
{
    BoardCard card;
    card.scrumId = scrum.scrumId;
    card.projectId = scrum.projectId;
    card.projectName = scrum.projectName.value_or(u"프로젝트"_s);
    card.revision = scrum.revision;
    card.rows.reserve(scrum.items.size());
    for (const MineResponse::Item &item : scrum.items)
        card.rows.append(makeRow(item));
    return card;
}

QList<BoardCard> makeCards(const MineResponse &mine)
{
    QList<BoardCard> cards;
    cards.reserve(mine.scrums.size());
    for (const MineResponse::Scrum &scrum : mine.scrums)
        cards.append(makeCard(scrum));
    return cards;
}

QList<ProjectRef> missing(const QList<ProjectRef> &projects, const QList<BoardCard> &cards)
{
    QList<ProjectRef> result;
    for (const ProjectRef &project : projects) {
        // A card without a project id equals no project, so it hides none from the result.
        const bool hasCard = std::any_of(cards.cbegin(), cards.cend(),
            [&](const BoardCard &card) { return card.projectId == project.id; });
        if (!hasCard)
            result.append(project);
    }
    return result;
}

/// The carry-over entries that name an item on a scrum, in order.
QList<ItemRef> itemRefs(const QList<FocusStatus::CarryOver> &carryOver)
{
    QList<ItemRef> refs;
    for (const FocusStatus::CarryOver &entry : carryOver) {
        if (entry.scrumId && entry.itemId)
            refs.append({ *entry.scrumId, *entry.itemId });
    }
    return refs;
}

} // namespace

// Members are initialised in declaration order, so cards must stay declared before
// projectsWithoutScrum, which is computed from it.
TodayBoard::TodayBoard(
    const MineResponse &mine, const QList<CarryOver> &carryOver, const QList<ProjectRef> &projects)
    : cards(makeCards(mine))
    , projectsWithoutScrum(missing(projects, cards))
    , memberId(mine.memberId)
    , m_appliedCarryOver(carryOver)
{
    for (const CarryOver &entry : carryOver) {
        if (!entry.scrumId && entry.text)
            carriedTexts.append(*entry.text);
    }
    for (const ItemRef &ref : itemRefs(carryOver)) {
        if (isOpen(ref))
            selection.insert(ref);
    }
}

TodayBoard TodayBoard::firstLoad(
    const MineResponse &mine, const QList<ProjectRef> &projects, const TodayBoard &previous)
{
    // The applied carry-over starts empty, so a non-empty one in a later refresh() counts as new
    // and can still build the selection.
    TodayBoard board(mine, {}, projects);
    board.minutesText = previous.minutesText;
    return board;
}

bool TodayBoard::isOpen(const ItemRef &ref) const
{
    const auto card
        = std::find_if(cards.cbegin(), cards.cend(), [&](const Card &c) { return c.scrumId == ref.scrumId; });
    if (card == cards.cend())
        return false;
    const Row *row = card->row(ref.itemId);
    return row && !row->done;
}

void TodayBoard::pruneSelection()
{
    selection.removeIf([this](const ItemRef &ref) { return !isOpen(ref); });
}

void TodayBoard::reload(const MineResponse &mine, const QList<ProjectRef> &projects)
{
    // An answer without a member id keeps the known one; losing it would open the recommendation
    // to everybody's sprint issues.
    if (mine.memberId)
        memberId = mine.memberId;
    cards = makeCards(mine);
    projectsWithoutScrum = missing(projects, cards);
    // Has to follow the new cards, because isOpen() looks the items up there.
    pruneSelection();
}

void TodayBoard::rebuild(const MineResponse &mine, const QList<CarryOver> &carryOver,
    const QList<ProjectRef> &projects, bool active)
{
    // What is not copied below starts afresh: timesUp, the recommendation and the adopt flag are
    // reset, and the selection comes from carryOver alone.
    TodayBoard fresh(mine, carryOver, projects);
    fresh.minutesText = minutesText;
    fresh.sessionActive = active;
    if (!mine.memberId)
        fresh.memberId = memberId;
    *this = std::move(fresh);
}

void TodayBoard::refresh(const MineResponse &mine, const QList<CarryOver> &carryOver,
    const QList<ProjectRef> &projects, bool active)
{
    const bool wasActive = sessionActive;
    if (active) {
        // While a session keeps running only the cards change. When one has just begun, the
        // rebuild with an empty carry-over clears the picks that led to it.
        if (wasActive)
            reload(mine, projects);
        else
            rebuild(mine, {}, projects, active);
        return;
    }

    // A session that just ended hands over its carry-over once: the choice the user made while
    // its time was up is kept instead of being rebuilt from that carry-over.
    const bool known = carryOver.isEmpty() || carryOver == m_appliedCarryOver;
    // A repeated read of the same carry-over is known and falls through to a reload, so an item
    // the user has since deselected stays deselected.
    if (!known && !m_adoptNextCarryOver) {
        rebuild(mine, carryOver, projects, active);
        return;
    }
    m_adoptNextCarryOver = false;
    // Still set here when the session ended without endTimesUp(true) clearing it, so the board is
    // rebuilt from the carry-over.
    if (wasActive) {
        rebuild(mine, carryOver, projects, active);
        return;
    }
    // Recorded without being applied, so that the next read of the same list does not rebuild over
    // the user's choice.
    if (!known)
        m_appliedCarryOver = carryOver;
    reload(mine, projects);
}

void TodayBoard::apply(const MineResponse::Scrum &scrum)
{
    const auto it
        = std::find_if(cards.begin(), cards.end(), [&](const Card &c) { return c.scrumId == scrum.scrumId; });
    if (it == cards.end())
        return;
    Card card = makeCard(scrum);
    if (!scrum.projectId)
        card.projectId = it->projectId;
    // Tests the answer and not the new card, whose name makeCard() has already filled with a
    // default.
    if (!scrum.projectName)
        card.projectName = it->projectName;
    *it = std::move(card);
    pruneSelection();
}

bool TodayBoard::isSelectable(const ItemRef &ref) const
{
    if (selectionLocked() || !isOpen(ref))
        return false;
    // Once time is up, the session's own items can be toggled only while they are being kept;
    // other open items stay free.
    return !timesUp || timesUp->keep || !timesUp->refs.contains(ref);
}

bool TodayBoard::toggleSelection(const ItemRef &ref)
{
    if (!isSelectable(ref))
        return false;
    if (!selection.remove(ref))
        selection.insert(ref);
    return true;
}

void TodayBoard::dropCarriedText(qsizetype index)
{
    if (index >= 0 && index < carriedTexts.size())
        carriedTexts.removeAt(index);
}

void TodayBoard::beginTimesUp(const QList<FocusStatus::Item> &items, bool keepCurrent)
{
    TimesUpCurrent current;
    for (const FocusStatus::Item &item : items) {
        // An entry with a scrum but no item id goes into neither list.
        if (item.scrumId && item.itemId)
            current.refs.append({ *item.scrumId, *item.itemId });
        else if (!item.scrumId && !item.text.isEmpty())
            current.texts.append(item.text);
    }
    timesUp = std::move(current);
    // The new record starts with keep off, so this call passes the equality check in
    // setKeepCurrent() and really adds the items.
    if (keepCurrent)
        setKeepCurrent(true);
}

void TodayBoard::setKeepCurrent(bool keep)
{
    if (!timesUp || timesUp->keep == keep)
        return;
    timesUp->keep = keep;
    if (keep) {
        for (const ItemRef &ref : std::as_const(timesUp->refs)) {
            if (isOpen(ref))
                selection.insert(ref);
        }
        for (const QString &text : std::as_const(timesUp->texts)) {
            if (!carriedTexts.contains(text))
                carriedTexts.append(text);
        }
    } else {
        for (const ItemRef &ref : std::as_const(timesUp->refs))
            selection.remove(ref);
        carriedTexts.removeIf([this](const QString &text) { return timesUp->texts.contains(text); });
    }
}

void TodayBoard::endTimesUp(bool sessionEnded)
{
    if (!timesUp)
        return;
    timesUp.reset();
    if (sessionEnded) {
        sessionActive = false;
        m_adoptNextCarryOver = true;
    } else if (sessionActive) {
        // The session goes on and the selection locks again, so choices made while time was up are
        // discarded.
        selection.clear();
        carriedTexts.clear();
    }
}

bool TodayBoard::recommend(const QList<CarryOver> &carryOver, bool preselect)
{
    if (sessionActive || timesUp) {
        recommended.reset();
        return false;
    }
    const QList<ItemRef> refs = itemRefs(carryOver);
    const std::optional<ItemRef> candidate = Recommender::recommend(cards, refs, memberId);
    // While carried texts wait, only another carried-over item may be suggested next to them.
    if (!carriedTexts.isEmpty() && candidate && !refs.contains(*candidate)) {
        recommended.reset();
        return false;
    }
    recommended = candidate;
    // Carried texts count as selected too, so preselecting happens only when nothing at all is
    // lined up.
    if (preselect && candidate && selectedCount() == 0 && isSelectable(*candidate)) {
        selection.insert(*candidate);
        return true;
    }
    return false;
}

void TodayBoard::stepMinutes(int delta)
{
    const FocusMinutes::Result parsed = minutesResult();
    // Text that does not parse as minutes steps from the initial value instead.
    const int current = std::holds_alternative<int>(parsed) ? std::get<int>(parsed) : FocusMinutes::initial;
    minutesText = QString::number(FocusMinutes::step(current, delta));
}

bool TodayBoard::canStart() const
{
    const qsizetype count = selectedCount();
    // Rows and carried texts share the limit: 18 rows with 2 texts may start, one more item may
    // not.
    return count >= 1 && count <= maxSelection && std::holds_alternative<int>(minutesResult());
}

QJsonObject TodayBoard::startInput(int minutes) const
{
    QJsonArray items;
    // Walks the cards because a QSet has no stable order, and OperationKeys needs identical bytes
    // for an identical request.
    for (const Card &card : cards) {
        for (const Row &row : card.rows) {
            if (selection.contains({ card.scrumId, row.itemId }))
                items.append(QJsonObject { { u"scrumId"_s, card.scrumId }, { u"itemId"_s, row.itemId } });
        }
    }
    for (const QString &text : carriedTexts)
        items.append(QJsonObject { { u"text"_s, text } });
    return { { u"plannedMinutes"_s, minutes }, { u"items"_s, items } };
}

QList<SprintCandidate> TodayBoard::sprintChoices(const Card &card, const QList<SprintCandidate> &candidates)
{
    QList<SprintCandidate> choices;
    for (const SprintCandidate &candidate : candidates) {
        if (!candidate.identifier.isEmpty() && !card.carriesIssue(candidate.identifier))
            choices.append(candidate);
    }
    return choices;
}

} // namespace tavolet
