#pragma once

#include "cli/CLICancellation.h"
#include "cli/CLIRunner.h"
#include "focus/AuthState.h"
#include "focus/FocusStatus.h"
#include "focus/NoticeTracker.h"
#include "hud/HUDActionError.h"
#include "menu/MenuCommand.h"
#include "menu/MenuEntry.h"
#include "menu/StatusMenu.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QMenu;

namespace tavolet {

class BreakPanelController;
class Defaults;
class DesktopNotifications;
class HUDHookup;
class OverlayController;
class StatusItem;
class TodayHookup;
class WakeObserver;

/// The hub of the application: reads the focus status (on start, every 20 s, on wake and after
/// every command), ticks the tray title every second, shows due notices, builds the status menu,
/// runs the user's commands and the sign-in flow. Everything runs on the main thread; the tool
/// runs off it and every continuation checks that the controller still exists.
class MenuController final : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<Instant()>;
    using MemoAsker = std::function<std::optional<QString>()>;

    static constexpr int tickMilliseconds = 1000;
    static constexpr int readMilliseconds = 20000;
    static inline const QString readFailedText = QStringLiteral("집중 상태를 읽지 못했어요.");
    static inline const QString commandFailedText = QStringLiteral("요청을 처리하지 못했어요.");
    static inline const QString loginFailedText = QStringLiteral("다시 로그인하지 못했어요.");
    static inline const QString memoBreakReason = QStringLiteral("other");
    static inline const QString loginItemToolTip
        = QStringLiteral("컴퓨터를 켜고 로그인하면 Tavolet가 자동으로 켜져요.");
    static inline const QString loginItemFailedText
        = QStringLiteral("로그인 시 자동 실행을 바꾸지 못했어요.");
    static inline const QString suppressToolTip
        = QStringLiteral("오늘(한국 시간)은 오늘 할 일 창을 저절로 띄우지 않아요. 내일 다시 띄워요.");

    MenuController(CLIRunner runner, std::shared_ptr<Defaults> hudDefaults, QObject *parent = nullptr);
    ~MenuController() override;

    /// Replaces the wall clock (tests).
    void setClock(Clock clock) { m_clock = std::move(clock); }
    /// Replaces the modal memo prompt (tests).
    void setMemoAsker(MemoAsker asker) { m_askMemo = std::move(asker); }
    /// A home folder of the test's own, whose .config holds the autostart entry that tells whether
    /// Tavolet launches at login (whatever XDG_CONFIG_HOME says). Otherwise the entry is looked for
    /// where the tool writes it: by HOME and XDG_CONFIG_HOME of the environment it runs in.
    void setHomePath(const QString &home)
    {
        m_home = home;
        m_configHome.clear();
    }

    /// First read, the timers and the wake observer.
    void start();
    /// Asks for one status read, coalesced with a read in progress.
    void refresh();

    void handle(const MenuCommand &command);
    /// Runs the command's invocation, then reads the status again; true when the tool succeeded.
    QCoro::Task<bool> perform(MenuCommand command);
    QCoro::Task<> reLogin();
    void cancelLogin();
    void startAutoLogin();
    QCoro::Task<> runLogin(int attempt);
    void toggleLoginItem();
    void toggleSuppressToday();

    QCoro::Task<> readStatusOnce();
    void tick();
    void updateTitle(Instant now);
    void rebuildMenu();
    void menuItemSelected(int tag);

    const std::optional<FocusStatus> &status() const { return m_status; }
    /// What every surface shows: nothing while the tool is missing (a read that finds the tool
    /// missing drops the status, and only a successful read brings one back).
    const std::optional<FocusStatus> &displayedStatus() const { return m_status; }
    const std::optional<QString> &errorLine() const { return m_errorLine; }
    const std::optional<QString> &actionError() const { return m_actionError; }
    const std::optional<HUDActionError> &hudActionError() const { return m_hudActionError; }
    const AuthState &auth() const { return m_auth; }
    bool cliMissing() const { return m_cliMissing; }
    bool lastReadFailed() const { return m_lastReadFailed; }
    bool readInFlight() const { return m_readInFlight; }
    bool loginItemBusy() const { return m_loginItemBusy; }
    const std::shared_ptr<CLICancellation> &loginCancellation() const { return m_loginCancellation; }
    /// Cancels a waiting sign-in; the application calls it when it quits.
    void cancelPendingLogin();
    const QList<MenuCommand> &commands() const { return m_commands; }
    StatusItem *statusItem() const { return m_statusItem; }
    StatusMenu *statusMenu() const { return m_statusMenu; }
    QMenu *menu() const;
    OverlayController *overlay() const { return m_overlay; }
    BreakPanelController *breakPanel() const { return m_breakPanel; }
    HUDHookup *hud() const { return m_hud; }
    const std::shared_ptr<Defaults> &hudDefaults() const { return m_hudDefaults; }
    TodayHookup *today() const { return m_today; }

Q_SIGNALS:
    /// After every title computation (every second and after every change), for the floating views.
    void titleUpdated(const QString &title, tavolet::Instant now);
    /// "새 집중 시작…" was chosen.
    void startNewRequested();
    /// A finish with this outcome succeeded.
    void finishSucceeded(const QString &outcome);

private:
    Instant now() const { return m_clock(); }
    QCoro::Task<> readLoop();
    /// Step after a command or sign-in: join a running read loop, or run one here.
    QCoro::Task<> readAfterChange();
    /// The application's own switches, shown before "종료".
    QList<StatusMenu::Switch> switches();
    QString autostartEntryPath() const;
    bool isSuppressedToday() const;
    QCoro::Task<> runLoginItemToggle(bool enable);

    CLIRunner m_runner;
    std::shared_ptr<Defaults> m_hudDefaults;
    Clock m_clock;
    MemoAsker m_askMemo;
    QString m_home;
    QString m_configHome;
    OverlayController *m_overlay = nullptr;
    DesktopNotifications *m_notifications = nullptr;
    BreakPanelController *m_breakPanel = nullptr;
    HUDHookup *m_hud = nullptr;
    StatusItem *m_statusItem = nullptr;
    StatusMenu *m_statusMenu = nullptr;
    QList<MenuCommand> m_commands;
    std::optional<FocusStatus> m_status;
    std::optional<QString> m_errorLine;
    std::optional<QString> m_actionError;
    std::optional<HUDActionError> m_hudActionError;
    bool m_cliMissing = false;
    bool m_lastReadFailed = false;
    bool m_firstReadDone = false;
    AuthState m_auth;
    std::shared_ptr<CLICancellation> m_loginCancellation;
    NoticeTracker m_tracker;
    Instant m_lastTick;
    bool m_readInFlight = false;
    bool m_readAgain = false;
    bool m_loginItemBusy = false;
    QTimer m_tickTimer;
    QTimer m_readTimer;
    std::unique_ptr<WakeObserver> m_wakeObserver;
    TodayHookup *m_today = nullptr;
};

} // namespace tavolet
