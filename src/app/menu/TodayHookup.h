#pragma once

#include "cli/CLIRunner.h"
#include "focus/FocusStatus.h"
#include "focus/IdlePromptPolicy.h"
#include "focus/Instant.h"
#include "focus/Notice.h"
#include "platform/ProcessActivity.h"
#include "today/TodayWindowController.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tavolet {

class DefaultsStore;
class MenuController;

/// What the menu controller's status loop does for the today window: reloads and follows it
/// after every read, opens the times-up prompt once an end notice has been shown, opens the
/// window after a finish and for a new session, opens it by itself when the user is idle, and
/// holds the process activity while a session runs.
class TodayHookup final : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<Instant()>;
    /// Shows an overlay message and calls the completion, when given, once it has gone.
    using OverlayShow = std::function<void(const QString &message, std::function<void()> completion)>;

    TodayHookup(MenuController *menu, CLIRunner runner, std::shared_ptr<DefaultsStore> defaults, Clock clock);
    ~TodayHookup() override;

    /// Replaces the overlay (tests).
    void setOverlayShow(OverlayShow show) { m_showOverlay = std::move(show); }

    TodayWindowController *window() const { return m_window; }
    const QSet<QString> &presentedEndPrompts() const { return m_presentedEndPrompts; }
    /// The process activity held while a session runs, or null.
    const ProcessActivity *activity() const { return m_activity.get(); }

    /// After a successful read, with the status held before it.
    void statusRead(const std::optional<FocusStatus> &previous);
    /// After every read, before the title is updated.
    void updateActivity();
    /// After every read, once the menu is rebuilt.
    void promptIfIdle();
    /// A notice fell due for the running session: its overlay, and for an end notice not yet
    /// presented, the times-up prompt after it.
    void noticeDue(const Notice &notice, const FocusStatus::Session &session);

    /// "새 집중 시작…": the times-up prompt when the session is over time, else the plain window.
    void startNew();
    /// A finish with this outcome succeeded.
    void finished(const QString &outcome);
    /// Launch with the picker: the plain window, focused.
    void openPicker();
    /// Launch with the end prompt: reads the status once, silently, and opens the times-up prompt
    /// for its session, or the plain window without one.
    QCoro::Task<> showTimesUp();

private:
    Instant now() const { return m_clock(); }

    MenuController *m_menu;
    CLIRunner m_runner;
    std::shared_ptr<DefaultsStore> m_defaults;
    Clock m_clock;
    OverlayShow m_showOverlay;
    TodayWindowController *m_window;
    QSet<QString> m_presentedEndPrompts;
    std::unique_ptr<ProcessActivity> m_activity;
    IdlePromptPolicy m_idlePrompt;
};

} // namespace tavolet
