#pragma once

#include "cli/CLIRunner.h"
#include "focus/FocusStatus.h"
#include "focus/Instant.h"
#include "focus/TimesUpOutcome.h"
#include "menu/TimesUpState.h"
#include "today/BoardCard.h"
#include "today/BoardCommand.h"
#include "today/BoardRow.h"
#include "today/ItemRef.h"
#include "today/MineResponse.h"
#include "today/OperationKeys.h"
#include "today/ProjectRef.h"
#include "today/SprintCandidate.h"
#include "today/TodayBoard.h"
#include "today/TodayEditing.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tavolet {

class DefaultsStore;
class TodayCardWriter;
class TodayLoader;
class TodaySessionRunner;

/// The state behind one today window: the live board, the focus status it was read with, what
/// the user is typing, which cards have a write in flight, and the start, finish, extend and
/// enable operations. It holds no widget: views read the getters, redraw on the change signal
/// of what they show, and call the intents.
///
/// Everything runs on the main thread; the tool runs off it while the intent is suspended, and
/// state changes only after the tool has answered. Intents returning QCoro::Task start at once
/// and finish by themselves, so a view may drop the task; they never throw. The model lives as
/// long as its window: a new window gets a new model.
class TodayViewModel final : public QObject
{
    Q_OBJECT

public:
    enum class Phase {
        loading,
        /// Focus recording is switched off for the member.
        disabled,
        ready,
        failed,
    };
    Q_ENUM(Phase)

    using Editing = TodayEditing;
    using Clock = std::function<Instant()>;
    using Callback = std::function<void()>;
    using CandidateMap = QMap<QString, QList<SprintCandidate>>;
    using DraftMap = QMap<QString, QString>;

    static inline const QString loadFailedText = QStringLiteral("오늘 할 일을 불러오지 못했어요.");
    static inline const QString requestFailedText = QStringLiteral("요청을 처리하지 못했어요.");
    static inline const QString conflictText
        = QStringLiteral("다른 곳에서 변경되었어요. 다시 불러온 후 입력을 확인하세요.");
    /// The finish found no running session: it had already ended, which is what finishing wanted.
    static inline const QString noActiveSessionCode = QStringLiteral("FOCUS_NO_ACTIVE_SESSION");

    TodayViewModel(CLIRunner runner, std::shared_ptr<DefaultsStore> defaults, QObject *parent = nullptr);
    ~TodayViewModel() override;

    /// Replaces the wall clock (tests).
    void setClock(Clock clock);
    /// Replaces the idempotency key generator of "focus" "start" (tests).
    void setOperationKeys(OperationKeys keys);

    /// A session was started from the window.
    void setOnStarted(Callback callback);
    /// The running session was extended from the window.
    void setOnExtended(Callback callback);
    /// The user asked to close the window (cancel or "나중에" button, Escape).
    void setOnCancel(Callback callback);
    /// The window's data disagrees with the service; the owner should read the status again.
    void setOnConflict(Callback callback);

    /// The user opened the window (rather than the idle prompt): autofill may run outside
    /// working hours.
    void setUserOpened(bool opened);
    bool userOpened() const { return m_userOpened; }

    /// Whether autofill turned out to be missing from the installed tool; then no model of this
    /// process asks for it again.
    static bool autofillUnavailable();
    /// Forgets that autofill is unavailable (tests only: the application never does).
    static void resetAutofillUnavailable();

    // Published state; each has its change signal below.
    Phase phase() const { return m_phase; }
    const TodayBoard &board() const { return m_board; }
    const std::optional<TimesUpState> &timesUp() const { return m_timesUp; }
    /// Sprint candidates per scrum id.
    const CandidateMap &candidates() const { return m_candidates; }
    /// The new-whirlwind text typed under each card, by scrum id.
    const DraftMap &drafts() const { return m_drafts; }
    const std::optional<Editing> &editing() const { return m_editing; }
    /// Scrum ids of cards with a write in flight.
    const QSet<QString> &busyCards() const { return m_busyCards; }
    bool creatingScrum() const { return m_creatingScrum; }
    /// A start, finish, extend or enable is running.
    bool starting() const { return m_starting; }
    /// A load is running.
    bool refreshing() const { return m_refreshing; }
    /// One-line message at the bottom of the window.
    const std::optional<QString> &notice() const { return m_notice; }
    /// Message of the last failed load or enable.
    const std::optional<QString> &loadError() const { return m_loadError; }
    /// The autofill summary to show once.
    const std::optional<QString> &autofillBanner() const { return m_autofillBanner; }

    // Derived values.
    bool canStart() const;
    bool cancelShortcutEnabled() const;
    bool isCardBusy(const QString &scrumId) const { return m_busyCards.contains(scrumId); }
    /// The card's candidates, empty when none were read.
    QList<SprintCandidate> candidatesFor(const QString &scrumId) const { return m_candidates.value(scrumId); }
    /// The card's typed text, empty when none.
    QString draft(const QString &scrumId) const { return m_drafts.value(scrumId); }
    bool isEditing(const QString &scrumId, const QString &itemId) const;
    /// Whether clicking the row toggles its selection.
    bool isRowSelectable(const ItemRef &ref) const;

    // Loading.
    /// Full reload: status, cards, projects and candidates. While a start runs, it is deferred
    /// until the start ends.
    QCoro::Task<> load();
    /// Cards, projects and candidates only.
    QCoro::Task<> reloadCards();

    // Card intents.
    void toggleDone(const BoardCard &card, const BoardRow &row);
    /// Lets an input method commit a composed syllable into the draft, then adds it.
    void addWhirlwindAfterComposition(const BoardCard &card);
    QCoro::Task<> addWhirlwind(QString scrumId);
    /// Whirlwind rows only.
    void beginEditing(const BoardCard &card, const BoardRow &row);
    /// Lets an input method commit a composed syllable into the edited text, then saves it.
    void saveEditingAfterComposition();
    QCoro::Task<> saveEditing();
    void remove(const BoardCard &card, const BoardRow &row);
    void addSprint(const BoardCard &card, const SprintCandidate &candidate);
    void createScrum(const ProjectRef &project);

    // Times-up intents.
    void setOutcome(TimesUpOutcome outcome);
    /// Moves the extension stepper of the open times-up choice.
    void stepExtension(int delta);
    QCoro::Task<> extend();
    void leaveTimesUp();
    /// After every status read: keeps the times-up choice while it still applies to `session`.
    void follow(const std::optional<FocusStatus::Session> &session);

    // Session intents.
    /// Switches focus recording on (from the disabled screen).
    QCoro::Task<> enable();
    /// Runs the start plan: finish the timed-out session when one is open, then start.
    QCoro::Task<> start();
    /// Asks the owner to close the window.
    void cancel();

    // Window modes, applied by the window controller on every opening. Neither changes anything
    // while a start, finish, extend or enable runs.
    /// Drops any times-up choice.
    void applyPlainMode();
    /// Opens the times-up choice for `state`; one already open for the same session is kept,
    /// with the user's outcome.
    void applyTimesUpMode(const TimesUpState &state);

    // Direct edits made by the views.
    void setDraft(const QString &scrumId, const QString &text);
    void setEditing(const std::optional<Editing> &editing);
    /// Changes the text of the task being edited; nothing without one.
    void setEditingText(const QString &text);
    void setNotice(const std::optional<QString> &notice);
    void setAutofillBanner(const std::optional<QString> &banner);
    void toggleSelection(const ItemRef &ref);
    void dropCarriedText(qsizetype index);
    void stepMinutes(int delta);
    void setMinutesText(const QString &text);

Q_SIGNALS:
    void phaseChanged();
    void boardChanged();
    void timesUpChanged();
    void candidatesChanged();
    void draftsChanged();
    void editingChanged();
    void busyCardsChanged();
    void creatingScrumChanged();
    void startingChanged();
    void refreshingChanged();
    void noticeChanged();
    void loadErrorChanged();
    void autofillBannerChanged();
    void canStartChanged();
    void cancelShortcutEnabledChanged();

private:
    // The collaborators do the work of the intents and publish through the setters below; the
    // fields and change signals stay here, in one object the views observe.
    friend class TodayLoader;
    friend class TodayCardWriter;
    friend class TodaySessionRunner;

    Instant now() const { return m_clock(); }
    void dropStaleEditing();
    void applyTimesUp();

    // Setters that publish a change only when the value differs.
    template <typename T>
    void assign(T &field, const T &value, void (TodayViewModel::*changed)(), bool derived);
    void changeBoard(const std::function<void(TodayBoard &)> &change);
    void setPhase(Phase phase);
    void setTimesUp(const std::optional<TimesUpState> &timesUp);
    void setCandidates(const CandidateMap &candidates);
    void setBusy(const QString &scrumId, bool busy);
    void setCreatingScrum(bool creating);
    void setStarting(bool starting);
    void setRefreshing(bool refreshing);
    void setLoadError(const std::optional<QString> &error);
    /// Re-evaluates the derived values and signals the ones that changed.
    void publishDerived();

    CLIRunner m_runner;
    std::shared_ptr<DefaultsStore> m_defaults;
    Clock m_clock;
    OperationKeys m_operationKeys;
    Callback m_onStarted;
    Callback m_onExtended;
    Callback m_onCancel;
    Callback m_onConflict;
    bool m_userOpened = false;

    Phase m_phase = Phase::loading;
    TodayBoard m_board;
    std::optional<TimesUpState> m_timesUp;
    CandidateMap m_candidates;
    DraftMap m_drafts;
    std::optional<Editing> m_editing;
    QSet<QString> m_busyCards;
    bool m_creatingScrum = false;
    bool m_starting = false;
    bool m_refreshing = false;
    std::optional<QString> m_notice;
    std::optional<QString> m_loadError;
    std::optional<QString> m_autofillBanner;

    bool m_shownCanStart = false;
    bool m_shownCancelShortcut = true;

    // Last, so that they go first: nothing they hold outlives the fields above.
    std::unique_ptr<TodayLoader> m_loader;
    std::unique_ptr<TodayCardWriter> m_writer;
    std::unique_ptr<TodaySessionRunner> m_session;
};

} // namespace tavolet
