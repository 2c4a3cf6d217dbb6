/*
 * Turns status reads and menu events into calls on one TodayWindowController, which is created
 * here as this object's child. The menu controller is the parent and holds the statuses; what is
 * kept here is the idle-prompt state, the end prompts already presented and the process activity.
 * Work that can outlast this object, such as an overlay's completion or the awaited status read,
 * checks a QPointer before touching it.
 */
#include "menu/TodayHookup.h"

#include "common/DefaultsStore.h"
#include "focus/ActivityPolicy.h"
#include "focus/AutoPromptSchedule.h"
#include "focus/EndPromptPolicy.h"
#include "menu/MenuController.h"
#include "menu/TimesUpState.h"
#include "panels/OverlayController.h"
#include "today/TodayWindowPolicy.h"

#include <QPointer>

namespace tavolet {

// m_window is built from the members m_runner and m_defaults, because the parameters have been
// moved from by then. This relies on both being declared before m_window in the class.
TodayHookup::TodayHookup(
    MenuController *menu, CLIRunner runner, std::shared_ptr<DefaultsStore> defaults, Clock clock)
    : QObject(menu)
    , m_menu(menu)
    , m_runner(std::move(runner))
    , m_defaults(std::move(defaults))
    , m_clock(std::move(clock))
    , m_window(new TodayWindowController(m_runner, m_defaults, this))
{
    m_showOverlay = [this](const QString &message, std::function<void()> completion) {
        m_menu->overlay()->show(message, std::move(completion));
    };
    m_window->setClock([this] { return now(); });
    QPointer<MenuController> controller(menu);
    const auto refresh = [controller] {
        if (controller)
            controller->refresh();
    };
    m_window->setOnSessionChanged(refresh);
    m_window->setOnConflict(refresh);
    QPointer<TodayHookup> self(this);
    // The closing time goes to the idle policy, which also decides in promptIfIdle whether the
    // window may open by itself.
    m_window->setOnClosed([self] {
        if (self)
            self->m_idlePrompt.windowClosed(self->now());
    });
    connect(menu, &MenuController::startNewRequested, this, &TodayHookup::startNew);
    connect(menu, &MenuController::finishSucceeded, this, &TodayHookup::finished);
}

TodayHookup::~TodayHookup() = default;

void TodayHookup::statusRead(const std::optional<FocusStatus> &previous)
{
    const std::optional<FocusStatus> &current = m_menu->status();
    if (!current)
        return;
    if (TodayWindowPolicy::shouldReload(previous, *current))
        m_window->reloadIfOpen();
    // An absent session is passed on too, so an open window's model also learns that the session
    // has ended.
    if (TodayViewModel *model = m_window->viewModel())
        model->follow(current->session);
}

void TodayHookup::updateActivity()
{
    const bool hold = ActivityPolicy::shouldHoldActivity(m_menu->displayedStatus());
    // Acts only on a change: repeated reads during one session keep the same activity object
    // instead of beginning another.
    if (hold && !m_activity)
        m_activity = ProcessActivity::begin(ActivityPolicy::reason);
    else if (!hold && m_activity)
        m_activity.reset();
}

void TodayHookup::promptIfIdle()
{
    // A failed read returns before observe(), so it leaves the idle policy's state as it was.
    if (m_menu->lastReadFailed())
        return;
    const Instant at = now();
    const bool allowed = AutoPromptSchedule::allowsAutoPrompt(
        at, m_defaults ? m_defaults->string(AutoPromptSchedule::suppressedDateKey) : std::nullopt);
    const std::optional<FocusStatus> &shown = m_menu->displayedStatus();
    const bool idle = IdlePromptPolicy::isIdle(shown ? std::optional(shown->enabled) : std::nullopt,
        shown && shown->session, m_menu->auth().phase != AuthState::Phase::signedIn, m_menu->cliMissing());
    // observe() runs even when prompting is suppressed or the window is open, so the policy sees
    // those reads as well.
    if (m_idlePrompt.observe(idle, m_window->isOpen(), at, allowed) == IdlePromptPolicy::Action::Open)
        m_window->show(false, true);
}

void TodayHookup::noticeDue(const Notice &notice, const FocusStatus::Session &session)
{
    if (!EndPromptPolicy::shouldPresent(notice, session.id, m_presentedEndPrompts)) {
        m_showOverlay(notice.message, {});
        return;
    }
    // Recorded before the overlay is shown, not in its completion, so the same notice falling due
    // again meanwhile finds its key already in the set.
    m_presentedEndPrompts.insert(EndPromptPolicy::presentationKey(notice, session.id));
    // Captured by value: the prompt shows the session the notice was for, even if the status
    // changes while the overlay is up.
    const TimesUpState state(session, notice.key);
    QPointer<TodayHookup> self(this);
    m_showOverlay(notice.message, [self, state] {
        if (self)
            self->m_window->showTimesUp(state, false);
    });
}

void TodayHookup::startNew()
{
    const std::optional<FocusStatus> &status = m_menu->status();
    // The null checks guard the dereference on the next line; isOvertime itself takes the
    // optional.
    if (status && status->session && TimesUpState::isOvertime(status, now()))
        m_window->showTimesUp(TimesUpState(*status->session, std::nullopt), true);
    else
        m_window->show(true, false);
}

void TodayHookup::finished(const QString &outcome)
{
    if (EndPromptPolicy::afterFinish(outcome) == EndPromptPolicy::FollowUp::openPicker)
        m_window->show(true, false);
}

void TodayHookup::openPicker()
{
    m_window->show(true, false);
}

QCoro::Task<> TodayHookup::showTimesUp()
{
    QPointer<TodayHookup> self(this);
    std::optional<FocusStatus> status;
    try {
        const auto invocation = MenuCommand::refresh().invocation();
        // The coroutine runs its own copy of the runner, since m_runner goes away with this object
        // if it is destroyed during the await.
        const CLIRunner runner = m_runner;
        const QByteArray output = co_await runner.run(invocation->path, invocation->input);
        if (self)
            status = FocusStatus::decode(output, now());
    } catch (...) {
        // Silent: without a status the plain window opens.
    }
    if (!self)
        co_return;
    // Unlike startNew, this does not ask for overtime: a session with time left gets the prompt
    // too.
    if (status && status->session)
        m_window->showTimesUp(TimesUpState(*status->session, std::nullopt), true);
    else
        m_window->show(true, false);
}

} // namespace tavolet
