#pragma once

#include "cli/CLIRunner.h"
#include "focus/Instant.h"
#include "menu/TimesUpState.h"
#include "platform/FocusPanel.h"
#include "today/TodayViewModel.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tavolet {

class DefaultsStore;

/// Opens, reuses and closes the one today window, with a fresh view model for every window it
/// opens. An automatic opening (the idle prompt) makes an ordinary window that does not take the
/// focus; a user opening floats on every desktop, and promotes an automatic window it finds open.
class TodayWindowController final : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void()>;
    using Clock = std::function<Instant()>;
    /// Builds the window's root view over its model.
    using ViewFactory = std::function<QWidget *(TodayViewModel *)>;

    static inline const QString title = QStringLiteral("오늘 할 일");
    static constexpr QSize size { 560, 640 };
    static constexpr QSize minimumSize { 480, 480 };

    TodayWindowController(
        CLIRunner runner, std::shared_ptr<DefaultsStore> defaults, QObject *parent = nullptr);
    ~TodayWindowController() override;

    /// A session was started or extended from the window (after the window has closed).
    void setOnSessionChanged(Callback callback) { m_onSessionChanged = std::move(callback); }
    /// The window closed, by any means.
    void setOnClosed(Callback callback) { m_onClosed = std::move(callback); }
    /// The window's data disagrees with the service; the status should be read again.
    void setOnConflict(Callback callback) { m_onConflict = std::move(callback); }
    /// Replaces the root view (tests).
    void setViewFactory(ViewFactory factory) { m_viewFactory = std::move(factory); }
    /// The wall clock handed to every new view model (tests).
    void setClock(Clock clock) { m_clock = std::move(clock); }

    /// Opens or reuses the window in plain mode (no times-up choice).
    void show(bool makeKey, bool automatic);
    /// Opens or reuses the window with the times-up choice for `state`; always a user opening.
    void showTimesUp(const TimesUpState &state, bool makeKey);
    /// Reloads the open window's model; nothing when closed.
    void reloadIfOpen();

    bool isOpen() const { return m_panel != nullptr; }
    FocusPanel *panel() const { return m_panel; }
    /// The open window's model, or null when closed.
    TodayViewModel *viewModel() const { return m_viewModel; }

private:
    void open(bool makeKey, bool automatic, const std::optional<TimesUpState> &timesUp);
    void create(bool makeKey, bool automatic, const std::optional<TimesUpState> &timesUp);
    void windowClosed(FocusPanel *panel);

    CLIRunner m_runner;
    std::shared_ptr<DefaultsStore> m_defaults;
    QPointer<FocusPanel> m_panel;
    QPointer<TodayViewModel> m_viewModel;
    Callback m_onSessionChanged;
    Callback m_onClosed;
    Callback m_onConflict;
    ViewFactory m_viewFactory;
    Clock m_clock;
};

} // namespace tavolet
