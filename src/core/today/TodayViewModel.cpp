/*
 * Holds the state behind one today window and gives its longer work to a loader, a card writer and
 * a session runner built over the model itself. A view's intent either edits a field here or is
 * handed to one of those three, which publish through the private setters. Board edits go through
 * changeBoard and the other published fields through assign. Both signal only a real difference,
 * then re-evaluate the derived values where these depend on the field. m_starting is the shared
 * gate: while it is set, load and follow only ask for a reload afterwards, and the window modes
 * change nothing.
 */
#include "today/TodayViewModel.h"

#include "common/DefaultsStore.h"
#include "focus/FocusMinutes.h"
#include "today/TodayCardWriter.h"
#include "today/TodayLoader.h"
#include "today/TodaySessionRunner.h"
#include "today/TodayStartPlan.h"
#include "today/TodayWindowPolicy.h"

namespace tavolet {

namespace {

std::optional<qint64> plannedMinutes(const std::optional<FocusStatus::Session> &session)
{
    if (!session)
        return std::nullopt;
    return session->plannedMinutes;
}

} // namespace

// The collaborators receive the model after its fields are constructed but before this body runs,
// so their constructors must not count on the minutes text set below.
TodayViewModel::TodayViewModel(CLIRunner runner, std::shared_ptr<DefaultsStore> defaults, QObject *parent)
    : QObject(parent)
    , m_runner(std::move(runner))
    , m_defaults(std::move(defaults))
    , m_clock([] { return std::chrono::system_clock::now(); })
    , m_loader(std::make_unique<TodayLoader>(*this))
    , m_writer(std::make_unique<TodayCardWriter>(*this))
    , m_session(std::make_unique<TodaySessionRunner>(*this))
{
    // Without a defaults store there is no remembered length, and defaultMinutes gets nullopt,
    // just as for a first use.
    const std::optional<qint64> remembered
        = m_defaults ? m_defaults->integer(FocusMinutes::lastUsedKey) : std::nullopt;
    m_board.minutesText = QString::number(FocusMinutes::defaultMinutes(remembered));
    // Seeds what publishDerived compares with, without a signal. The phase is still loading, so
    // canStart is false; with no edit and no drafts the shortcut is enabled.
    m_shownCanStart = canStart();
    m_shownCancelShortcut = cancelShortcutEnabled();
}

// Defaulted here because destroying the unique_ptr members needs the collaborators' complete
// types, which the header only declares.
TodayViewModel::~TodayViewModel() = default;

void TodayViewModel::setClock(Clock clock)
{
    // Must not be empty: now() calls it unchecked.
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
    return TodayLoader::autofillUnavailable();
}

void TodayViewModel::resetAutofillUnavailable()
{
    TodayLoader::resetAutofillUnavailable();
}

bool TodayViewModel::canStart() const
{
    // The setters of the phase, m_starting, the board and m_timesUp all end in publishDerived. A
    // new input here needs the same, or canStartChanged is missed.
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
    // A load during a start, finish, extend or enable would read a state that is about to
    // change: it runs once, when the operation ends.
    if (m_starting) {
        m_session->reloadWhenDone();
        co_return;
    }
    co_await m_loader->load();
}

QCoro::Task<> TodayViewModel::reloadCards()
{
    return m_loader->reloadCards();
}

void TodayViewModel::dropStaleEditing()
{
    if (!m_editing)
        return;
    // An edit survives only while its own card still has the row. If the row is gone or now sits
    // under another scrum, the edit ends along with its typed text.
    for (const BoardCard &card : std::as_const(m_board.cards)) {
        if (card.scrumId == m_editing->scrumId && card.row(m_editing->itemId))
            return;
    }
    setEditing(std::nullopt);
}

void TodayViewModel::applyTimesUp()
{
    // Does nothing without an active session on the board, but m_timesUp stays set, so a later
    // call can still apply it. The last test keeps a board already in times-up from being begun
    // twice.
    if (!m_timesUp || !m_board.sessionActive || m_board.timesUp)
        return;
    const bool keep = m_timesUp->outcome == TimesUpOutcome::keep;
    const QList<FocusStatus::Item> items = m_timesUp->items;
    changeBoard([&](TodayBoard &board) { board.beginTimesUp(items, keep); });
}

// Card intents

void TodayViewModel::toggleDone(const BoardCard &card, const BoardRow &row)
{
    m_writer->toggleDone(card, row);
}

void TodayViewModel::addWhirlwindAfterComposition(const BoardCard &card)
{
    m_writer->addWhirlwindAfterComposition(card);
}

QCoro::Task<> TodayViewModel::addWhirlwind(QString scrumId)
{
    return m_writer->addWhirlwind(std::move(scrumId));
}

void TodayViewModel::beginEditing(const BoardCard &card, const BoardRow &row)
{
    if (row.kind != BoardKind::whirlwind)
        return;
    // Only one edit exists at a time: beginning another replaces the open one, text included.
    setEditing(Editing { card.scrumId, row.itemId, row.text });
}

void TodayViewModel::saveEditingAfterComposition()
{
    m_writer->saveEditingAfterComposition();
}

QCoro::Task<> TodayViewModel::saveEditing()
{
    return m_writer->saveEditing();
}

void TodayViewModel::remove(const BoardCard &card, const BoardRow &row)
{
    m_writer->remove(card, row);
}

void TodayViewModel::addSprint(const BoardCard &card, const SprintCandidate &candidate)
{
    m_writer->addSprint(card, candidate);
}

void TodayViewModel::createScrum(const ProjectRef &project)
{
    m_writer->createScrum(project);
}

// Times-up

void TodayViewModel::setOutcome(TimesUpOutcome outcome)
{
    if (!m_timesUp || m_starting)
        return;
    // Change a copy, never the field: assign compares old with new, so an edit in place would look
    // like no change and signal nothing.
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
    // A status read during an operation may show a state about to change, so the choice is not
    // judged by it; the reload that follows decides.
    if (m_starting) {
        m_session->reloadWhenDone();
        return;
    }
    if (!m_timesUp->stillApplies(session)) {
        // The m_starting test inside leaveTimesUp cannot stop this call, since that case has
        // already returned above.
        leaveTimesUp();
        return;
    }
    TimesUpState updated = *m_timesUp;
    updated.updatePlan(plannedMinutes(session));
    setTimesUp(updated);
}

QCoro::Task<> TodayViewModel::extend()
{
    return m_session->extend();
}

// Session

QCoro::Task<> TodayViewModel::enable()
{
    return m_session->enable();
}

QCoro::Task<> TodayViewModel::start()
{
    return m_session->start();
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
    // With a choice open for session s1, another state for s1 is ignored, while one for s2
    // replaces it.
    if (m_starting || (m_timesUp && m_timesUp->sessionId == state.sessionId))
        return;
    // The order matters: applyTimesUp skips a board already in times-up, so the previous one is
    // ended first, and it reads m_timesUp, so the new state is set before the call.
    changeBoard([](TodayBoard &board) { board.endTimesUp(false); });
    setTimesUp(state);
    applyTimesUp();
}

// Direct edits

void TodayViewModel::setDraft(const QString &scrumId, const QString &text)
{
    DraftMap drafts = m_drafts;
    // Clearing the input leaves an entry with an empty text rather than removing it, which is why
    // the shortcut rule tests the texts and not the size of the map.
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
    // The snapshot lets a change run freely and still be detected. It relies on the board's
    // equality: a field left out of that comparison would change without a signal.
    const TodayBoard before = m_board;
    change(m_board);
    if (m_board == before)
        return;
    Q_EMIT boardChanged();
    publishDerived();
}

// Pass true for derived when canStart or cancelShortcutEnabled reads the field. For example,
// setStarting(true) on a startable board emits startingChanged, then canStartChanged. Other
// sources cannot instantiate this template, so the collaborators use the named setters.
template <typename T>
void TodayViewModel::assign(T &field, const T &value, void (TodayViewModel::*changed)(), bool derived)
{
    if (field == value)
        return;
    // Stored before the signal, so a slot that calls the getter sees the new value.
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
    // A set, not a counter: a single false frees the card however often it was marked busy.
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
        // Stored before emitting, so a slot that changes the model and re-enters here does not
        // signal the same change twice.
        m_shownCanStart = start;
        Q_EMIT canStartChanged();
    }
    // Typing "a" into an empty draft turns this from true to false and signals once; going on to
    // "ab" leaves it false and signals nothing.
    const bool shortcut = cancelShortcutEnabled();
    if (shortcut != m_shownCancelShortcut) {
        m_shownCancelShortcut = shortcut;
        Q_EMIT cancelShortcutEnabledChanged();
    }
}

} // namespace tavolet
