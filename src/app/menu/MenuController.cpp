/*
 * Keeps one copy of the focus status and the error texts, and redraws the tray title, the menu and
 * the floating views from it. Timers, wake-ups and finished commands all lead into one read loop,
 * which runs the tool, stores the outcome, then recomputes the title and the menu. Commands chosen
 * in the menu come back as tags into the list made by the last rebuild and go through the
 * dispatcher to the tool. The coroutines share the members on one thread, so each must check that
 * the controller still lives after a suspension before touching them.
 */
#include "menu/MenuController.h"

#include "cli/ErrorPolicy.h"
#include "focus/AutoPromptSchedule.h"
#include "focus/BreakMemo.h"
#include "focus/KSTDate.h"
#include "focus/LoginItem.h"
#include "focus/StatusFormatter.h"
#include "hud/RingModel.h"
#include "menu/BreakPanelHookup.h"
#include "menu/HUDHookup.h"
#include "menu/MenuModel.h"
#include "menu/TodayHookup.h"
#include "panels/BreakPanelController.h"
#include "panels/OverlayController.h"
#include "platform/Defaults.h"
#include "platform/DesktopNotifications.h"
#include "platform/MemoPrompt.h"
#include "platform/StatusItem.h"
#include "platform/WakeObserver.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace tavolet {

MenuController::MenuController(CLIRunner runner, std::shared_ptr<Defaults> hudDefaults, QObject *parent)
    : QObject(parent)
    , m_runner(std::move(runner))
    , m_hudDefaults(std::move(hudDefaults))
    , m_clock([] { return std::chrono::system_clock::now(); })
    , m_askMemo([] { return MemoPrompt::ask(); })
    , m_home(m_runner.environment().value(QStringLiteral("HOME")))
    , m_configHome(m_runner.environment().value(QStringLiteral("XDG_CONFIG_HOME")))
{
    if (m_home.isEmpty())
        m_home = QDir::homePath();
    m_lastTick = now();
    m_overlay = new OverlayController(this);
    m_notifications = new DesktopNotifications(QDBusConnection::sessionBus(), this);
    m_breakPanel = new BreakPanelController(this);
    m_statusItem = new StatusItem(this);
    m_statusItem->setTitle(
        StatusFormatter::idleTitle, StatusFormatter::titleLine(StatusFormatter::idleTitle));
    m_statusItem->setGlyph(TrayGlyph {});

    // The menu renderer draws into the status item's menu, so the status item has to exist first.
    m_statusMenu = new StatusMenu(m_statusItem->menu(), this);
    connect(m_statusMenu, &StatusMenu::itemSelected, this, &MenuController::menuItemSelected);
    connect(m_statusItem, &StatusItem::panelMenuOpenChanged, m_statusMenu, &StatusMenu::setOpenInPanel);
    connect(m_statusItem, &StatusItem::menuAboutToShow, this, &MenuController::rebuildMenu);
    // A command's error lasts until the menu closes. The next successful read then copies the
    // emptied value into the error line, which clears it.
    connect(m_statusItem, &StatusItem::menuAboutToHide, this, [this] { m_actionError.reset(); });
    // Has to come before the first rebuild, because the list of switches asks this object for its
    // two entries.
    m_hud = new HUDHookup(this);
    rebuildMenu();
    BreakPanelHookup::attach(this, m_breakPanel);
    m_today = new TodayHookup(this, m_runner, m_hudDefaults, [this] { return now(); });
}

MenuController::~MenuController() = default;

QMenu *MenuController::menu() const
{
    return m_statusItem->menu();
}

void MenuController::start()
{
    // The span handed to the notice tracker on the first tick begins here, not at construction.
    m_lastTick = now();
    refresh();
    connect(&m_tickTimer, &QTimer::timeout, this, &MenuController::tick);
    connect(&m_readTimer, &QTimer::timeout, this, &MenuController::refresh);
    m_tickTimer.start(tickMilliseconds);
    m_readTimer.start(readMilliseconds);
    m_wakeObserver = WakeObserver::create(this);
    if (m_wakeObserver)
        connect(m_wakeObserver.get(), &WakeObserver::woke, this, &MenuController::refresh);
}

void MenuController::refresh()
{
    // Started and left to run: the loop keeps the controller's state in order by itself.
    auto task = readLoop();
}

QCoro::Task<> MenuController::readLoop()
{
    // Requests made during a read only raise a flag, so however many arrive, one more pass serves
    // them all. Three calls during a running read give one extra read, not three.
    if (m_readInFlight) {
        m_readAgain = true;
        co_return;
    }
    QPointer<MenuController> self(this);
    m_readInFlight = true;
    m_readAgain = false;
    do {
        // Cleared before the read starts, so a request that arrives while the tool runs is seen by
        // the loop condition.
        m_readAgain = false;
        co_await readStatusOnce();
        // Leaves without resetting the in-flight flag, since the members are gone with the
        // controller.
        if (!self)
            co_return;
    } while (m_readAgain);
    m_readInFlight = false;
}

QCoro::Task<> MenuController::readAfterChange()
{
    // With a loop already running this returns at once, before the extra read has happened.
    // Callers must not assume that the status is fresh when they resume.
    if (m_readInFlight) {
        m_readAgain = true;
        co_return;
    }
    co_await readLoop();
}

// Runs the tool once and folds the outcome into the state. The exceptions are only recorded in the
// handlers; the members are changed further down, after the check that the controller survived the
// wait.
QCoro::Task<> MenuController::readStatusOnce()
{
    QPointer<MenuController> self(this);
    // Copied now because the new status is moved into the member before the old one is handed on.
    const std::optional<FocusStatus> previous = m_status;
    std::optional<CLIError> toolError;
    bool otherError = false;
    std::optional<FocusStatus> fresh;
    try {
        const auto invocation = MenuCommand::refresh().invocation();
        const QByteArray output = co_await m_runner.run(invocation->path, invocation->input);
        if (!self)
            co_return;
        fresh = FocusStatus::decode(output, now());
    } catch (const CLIError &error) {
        toolError = error;
    } catch (...) {
        otherError = true;
    }
    if (!self)
        co_return;

    // Only a missing tool drops the stored status. After other failures the last known status
    // stays on display beside the error line.
    if (fresh) {
        m_status = std::move(fresh);
        // Falls back to the last command's error instead of clearing the line, so a good read
        // right after a failed command does not wipe its message.
        m_errorLine = m_actionError;
        m_lastReadFailed = false;
        m_cliMissing = false;
        m_auth.observeSuccess();
        m_today->statusRead(previous);
    } else if (toolError) {
        m_cliMissing = *toolError == CLIError::notFound();
        if (m_cliMissing)
            m_status.reset();
        // When the sign-in state claims the error, its own text is used and the read-failed flag
        // keeps its value. The text is set before the automatic sign-in: if an attempt starts, it
        // clears the line straight away, and if none does, the text stays.
        if (m_auth.observe(*toolError)) {
            m_errorLine = m_auth.failure;
            startAutoLogin();
        } else {
            m_errorLine = toolError->message;
            m_lastReadFailed = !m_cliMissing;
        }
    } else if (otherError) {
        m_errorLine = readFailedText;
        m_lastReadFailed = true;
    }
    // Set after a failed read too, as a failure is also an answer and the glyph may then show it.
    m_firstReadDone = true;
    m_today->updateActivity();
    updateTitle(now());
    rebuildMenu();
    m_today->promptIfIdle();
}

void MenuController::tick()
{
    const Instant at = now();
    updateTitle(at);
    const std::optional<FocusStatus> &shown = displayedStatus();
    const auto worked = shown ? StatusFormatter::workedSeconds(*shown, at) : std::nullopt;
    // Notices need a session and a known worked time. A status lacking either syncs the tracker to
    // no session, while having no status at all leaves the tracker untouched.
    if (shown && shown->session && worked) {
        m_tracker.sync(shown->session->id);
        if (const auto notice = m_tracker.due(*worked, shown->session->notices, at, m_lastTick)) {
            m_notifications->post(shown->session->id, notice->message);
            m_today->noticeDue(*notice, *shown->session);
        }
    } else if (m_status) {
        m_tracker.sync(std::nullopt);
    }
    // Moved forward last, because the notice check above needs the time of the previous tick.
    m_lastTick = at;
}

// The first matching case wins: a missing tool outranks an expired sign-in, which outranks the
// status. A stored status is therefore hidden from the title while signed out. An error with no
// status to show uses the same title as a missing tool.
void MenuController::updateTitle(Instant at)
{
    const std::optional<FocusStatus> &shown = displayedStatus();
    QString title;
    if (m_cliMissing)
        title = StatusFormatter::cliMissingTitle;
    else if (m_auth.isSignedOut())
        title = StatusFormatter::loginExpiredTitle;
    else if (shown)
        title = StatusFormatter::title(*shown, at);
    else if (m_errorLine)
        title = StatusFormatter::cliMissingTitle;
    else
        title = StatusFormatter::idleTitle;

    const QString line = StatusFormatter::titleLine(title);
    m_statusItem->setTitle(title, line);
    m_statusMenu->setHeader(line);
    // With a status on display an error alone does not raise the warning; the glyph is told of the
    // error separately.
    const bool warning = m_cliMissing || (!shown && m_errorLine.has_value());
    // Until the first read has answered, nothing is known: "recording off" would be a claim.
    m_statusItem->setGlyph(m_firstReadDone
            ? TrayGlyph::from(
                RingModel::display(shown, title, at, m_auth.isSignedOut()), warning, m_errorLine.has_value())
            : TrayGlyph {});
    // The HUD's slot reads the status and error texts back from this object, so callers must store
    // their changes before they call this method.
    Q_EMIT titleUpdated(title, at);
}

void MenuController::rebuildMenu()
{
    // The returned commands replace the old list on every rebuild, since the tags on the new menu
    // rows index exactly this list.
    const QList<MenuEntry> entries = MenuModel::entries(displayedStatus(), m_errorLine, now(), m_auth.phase);
    m_commands = m_statusMenu->show(m_statusItem->toolTip(), entries, switches());
}

QList<StatusMenu::Switch> MenuController::switches()
{
    // The menu keeps these callbacks beyond this call, so they hold a weak pointer.
    QPointer<MenuController> self(this);
    return {
        m_hud->ringSwitch(),
        m_hud->popoverEntry(),
        { LoginItem::title, QFileInfo::exists(autostartEntryPath()), !m_loginItemBusy && !m_cliMissing,
            loginItemToolTip,
            [self] {
                if (self)
                    self->toggleLoginItem();
            } },
        { AutoPromptSchedule::suppressTitle, isSuppressedToday(), true, suppressToolTip,
            [self] {
                if (self)
                    self->toggleSuppressToday();
            } },
    };
}

// The command is copied into the queued call. A rebuild that replaces the list in between cannot
// change which command runs.
void MenuController::menuItemSelected(int tag)
{
    if (tag < 0 || tag >= m_commands.size())
        return;
    // The item is still activating (its menu, perhaps a submenu, is on the stack): a command that
    // opens a modal prompt or rebuilds the menu runs once that has returned.
    QMetaObject::invokeMethod(
        this, [this, command = m_commands.at(tag)] { handle(command); }, Qt::QueuedConnection);
}

void MenuController::handle(const MenuCommand &command)
{
    switch (command.kind()) {
    case MenuCommand::Kind::finish: {
        // The lambda captures nothing and takes its values as parameters: a coroutine copies its
        // parameters into its frame, while captures would vanish with the temporary lambda at the
        // first suspension.
        auto task = [](QPointer<MenuController> self, MenuCommand command) -> QCoro::Task<> {
            const bool ok = co_await self->perform(command);
            if (ok && self)
                Q_EMIT self->finishSucceeded(command.getIf<MenuCommand::Finish>()->outcome);
        }(this, command);
        return;
    }
    case MenuCommand::Kind::askBreakMemo: {
        // No memo means that nothing is sent. A memo that fails validation shows its problem in
        // the menu, and the tool is not run.
        const std::optional<QString> memo = m_askMemo();
        if (!memo)
            return;
        const BreakMemo::Result checked = BreakMemo::validate(*memo);
        if (const auto *problem = std::get_if<BreakMemo::Problem>(&checked)) {
            m_errorLine = BreakMemo::message(*problem);
            rebuildMenu();
            return;
        }
        auto task = perform(MenuCommand::breakStartWithMemo(memoBreakReason, std::get<QString>(checked)));
        return;
    }
    case MenuCommand::Kind::startNew:
        Q_EMIT startNewRequested();
        return;
    case MenuCommand::Kind::reLogin: {
        auto task = reLogin();
        return;
    }
    case MenuCommand::Kind::cancelLogin:
        cancelLogin();
        return;
    case MenuCommand::Kind::quit:
        QCoreApplication::quit();
        return;
    default: {
        auto task = perform(command);
        return;
    }
    }
}

// Takes the command by value because the caller's reference may be gone by the time the coroutine
// resumes. A command without an invocation gives false and causes no read.
QCoro::Task<bool> MenuController::perform(MenuCommand command)
{
    const auto invocation = command.invocation();
    if (!invocation)
        co_return false;
    QPointer<MenuController> self(this);
    // The HUD's error is tied to the status from before the command, so it is copied before the
    // tool can change anything.
    const std::optional<FocusStatus> before = m_status;

    bool succeeded = false;
    std::optional<CLIError> toolError;
    try {
        co_await m_runner.run(invocation->path, invocation->input);
        succeeded = true;
    } catch (const CLIError &error) {
        toolError = error;
    } catch (...) { }
    if (!self)
        co_return succeeded;

    // Stays empty after a success, for an error the sign-in state claims, and when the policy asks
    // for something other than showing the error. In those cases any older command error is
    // cleared as well.
    std::optional<QString> message;
    if (succeeded) {
        m_actionError.reset();
        m_hudActionError.reset();
    } else {
        if (!toolError)
            message = commandFailedText;
        else if (!m_auth.observe(*toolError)) {
            // Reached only for errors the sign-in state did not claim. No sign-in is started from
            // here: that happens in the read that follows, if it meets such an error too.
            const NextAction next = ErrorPolicy::next(*toolError);
            if (next.kind == NextAction::Kind::ShowError)
                message = next.text;
        }
        m_actionError = message;
        if (message)
            m_hudActionError = HUDActionError(*message, now(), before);
        else
            m_hudActionError.reset();
    }

    // The status is read after a failure as well as after a success.
    co_await readAfterChange();
    if (!self)
        co_return succeeded;
    // The read may have put its own failure into the error line, so the command's message is
    // written again and wins.
    if (message) {
        m_errorLine = message;
        updateTitle(now());
        rebuildMenu();
    }
    co_return succeeded;
}

QCoro::Task<> MenuController::reLogin()
{
    // An empty result means that the sign-in state refused a new attempt, and nothing is started.
    // The number identifies the attempt when its result arrives.
    const std::optional<int> attempt = m_auth.beginLogin();
    if (!attempt)
        co_return;
    co_await runLogin(*attempt);
}

void MenuController::startAutoLogin()
{
    const std::optional<int> attempt = m_auth.beginAutoLogin(now());
    if (!attempt)
        return;
    auto task = runLogin(*attempt);
}

void MenuController::cancelLogin()
{
    if (!m_auth.cancelLogin())
        return;
    // The sign-in state is changed first, so that the run ended by this call finds its attempt no
    // longer current and drops its result.
    cancelPendingLogin();
    m_errorLine.reset();
    updateTitle(now());
    rebuildMenu();
}

void MenuController::cancelPendingLogin()
{
    // Stops the tool without changing the sign-in state. The running coroutine holds its own
    // reference to the token, so resetting the member does not destroy it early.
    if (m_loginCancellation) {
        m_loginCancellation->cancel();
        m_loginCancellation.reset();
    }
}

QCoro::Task<> MenuController::runLogin(int attempt)
{
    QPointer<MenuController> self(this);
    auto token = std::make_shared<CLICancellation>();
    m_loginCancellation = token;
    m_errorLine.reset();
    updateTitle(now());
    rebuildMenu();

    // Still empty after the run means success. Failures of other kinds are wrapped, so the sign-in
    // state gets one error type.
    std::optional<CLIError> error;
    try {
        // Named, not temporaries: GCC 12 mishandles temporaries with destructors inside co_await.
        const CLIRunner loginRunner = m_runner.withTimeout(double(AuthState::reloginTimeout.count()));
        co_await loginRunner.run(AuthState::reloginArguments, token);
    } catch (const CLIError &failure) {
        error = failure;
    } catch (...) {
        error = CLIError { std::nullopt, loginFailedText, std::nullopt };
    }
    if (!self)
        co_return;
    // Compared first, because a later attempt may have stored its own token by now, and an old run
    // must not drop that one.
    if (m_loginCancellation == token)
        m_loginCancellation.reset();
    // If attempt 3 returns while 4 is current, it ends here and leaves the error line and menu to
    // 4.
    if (attempt != m_auth.attempt || m_auth.phase != AuthState::Phase::approving)
        co_return; // cancelled or superseded: its result no longer means anything

    m_auth.finishLogin(attempt, error, now());
    m_errorLine = m_auth.failure;
    updateTitle(now());
    rebuildMenu();
    co_await readAfterChange();
}

QString MenuController::autostartEntryPath() const
{
    return LoginItem::autostartPath(m_home, m_configHome);
}

bool MenuController::isSuppressedToday() const
{
    const std::optional<QString> stored = m_hudDefaults->string(AutoPromptSchedule::suppressedDateKey);
    return AutoPromptSchedule::isSuppressed(now(), stored);
}

void MenuController::toggleLoginItem()
{
    if (m_loginItemBusy)
        return;
    // The direction comes from the file as it is at the click, not from the check mark, which may
    // be out of date.
    const bool installed = QFileInfo::exists(autostartEntryPath());
    // Raised before the rebuild so that the switch is drawn disabled. It also blocks a second run
    // until the first has ended.
    m_loginItemBusy = true;
    rebuildMenu();
    auto task = runLoginItemToggle(!installed);
}

QCoro::Task<> MenuController::runLoginItemToggle(bool enable)
{
    QPointer<MenuController> self(this);
    std::optional<QString> failure;
    try {
        const QStringList arguments = LoginItem::arguments(enable);
        co_await m_runner.run(arguments);
    } catch (const CLIError &error) {
        failure = error.message;
    } catch (...) {
        failure = loginItemFailedText;
    }
    if (!self)
        co_return;
    // Written only on failure, so a success does not erase an unrelated error. The next successful
    // read replaces the text.
    if (failure)
        m_errorLine = failure;
    // Lowered before the rebuild, which enables the switch again and takes its check mark from the
    // file, whatever the tool reported.
    m_loginItemBusy = false;
    updateTitle(now());
    rebuildMenu();
}

void MenuController::toggleSuppressToday()
{
    QString today;
    try {
        today = KSTDate::today(now());
    } catch (const KSTDate::ZoneUnavailable &) {
        return; // without the Korean calendar there is no "today" to switch off
    }
    // Only today's date counts as switched off. With yesterday's date stored the comparison fails,
    // and today's date overwrites it.
    if (m_hudDefaults->string(AutoPromptSchedule::suppressedDateKey) == today)
        m_hudDefaults->remove(AutoPromptSchedule::suppressedDateKey);
    else
        m_hudDefaults->setValue(AutoPromptSchedule::suppressedDateKey, today);
    rebuildMenu();
}

} // namespace tavolet
