#pragma once

#include "focus/AuthState.h"
#include "focus/FocusStatus.h"
#include "focus/Instant.h"
#include "geometry/CGRect.h"
#include "hud/HUDActionError.h"
#include "hud/HUDButton.h"
#include "hud/HUDConfirm.h"
#include "hud/HUDContent.h"
#include "hud/HUDMoveTracker.h"
#include "hud/PopoverPlacement.h"
#include "menu/MenuCommand.h"
#include "platform/FocusPanel.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QVariantAnimation>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tavolet {

class ActivationObserver;
class Defaults;
class EscapeHotKey;
class GlobalClickMonitor;
class HUDPanel;
class HUDView;
class LocalMouseMonitor;
class PopoverContainer;
class RingPanelView;

/// Owns the floating ring and its popover: recomputes ring, pill and popover from every status
/// update, places both panels, opens and closes the popover (ring clicks, outside clicks, another
/// application, Escape, drags), runs the two-press confirmation and the memo prompt of an "other"
/// break, and hands the user's commands to `onCommand`. Main thread only.
class HUDController final : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<Instant()>;

    /// One update from the menu controller.
    struct Input
    {
        std::optional<FocusStatus> status;
        std::optional<QString> errorLine;
        std::optional<HUDActionError> actionError;
        QString title;
        Instant now;
        AuthState::Phase login = AuthState::Phase::signedIn;
    };

    static inline const QString visibleKey = QStringLiteral("hud.visible");
    static inline const QString originKey = QStringLiteral("ring.origin");
    static constexpr int openFadeMilliseconds = 180;
    static constexpr int closeFadeMilliseconds = 120;
    static constexpr int popoverWidth = 300;
    static constexpr QSize memoSize { 320, 150 };

    HUDController(std::shared_ptr<Defaults> defaults, std::function<void(const MenuCommand &)> onCommand,
        QObject *parent = nullptr);
    ~HUDController() override;

    /// The stored "hud.visible" (true when missing), or true while the ring must stay shown.
    bool isShown() const;
    void setShown(bool shown);
    /// Keeps the ring shown whatever "hud.visible" says (no tray host: the ring is the only way in).
    void setAlwaysShown(bool always);
    bool isAlwaysShown() const { return m_alwaysShown; }

    void update(const Input &input);
    /// Opens the popover when the ring is shown.
    void showPopover();
    /// Opens the popover (when the ring is shown) for the keyboard: it takes the focus, its first
    /// button has it; Tab moves between the buttons, Space or Return presses, Escape closes.
    void showPopoverForKeyboard();
    /// Called with the global position (y down) of a right click on the ring.
    std::function<void(QPoint)> onRingContextMenu;

    // Replacements for tests.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setLeftButtonPressed(std::function<bool()> pressed) { m_leftPressed = std::move(pressed); }

    bool isPopoverOpen() const { return m_popoverOpen; }
    /// Closed, but still fading out on screen.
    bool isPopoverClosing() const;
    PopoverPlacement::Side popoverSide() const { return m_popoverSide; }
    HUDPanel *ringPanel() const { return m_ringPanel; }
    RingPanelView *ringView() const { return m_ringView; }
    HUDPanel *popover() const { return m_popover; }
    PopoverContainer *popoverContainer() const { return m_container; }
    HUDView *view() const { return m_view; }
    FocusPanel *memoPanel() const { return m_memoPanel; }
    const HUDConfirm &confirm() const { return m_confirm; }
    const QTimer &confirmTimer() const { return m_confirmTimer; }
    EscapeHotKey *escapeKey() const { return m_escapeKey; }
    GlobalClickMonitor *globalClicks() const { return m_globalClicks; }
    ActivationObserver *activationObserver() const { return m_activation; }
    /// The ring panel's frame in screen points, y up.
    CGRect ringPanelFrame() const;

    // The controller's own steps, public for the platform callbacks and tests.
    void pressed(const HUDButton &button);
    void openPopover();
    void closePopover(bool animated);
    void togglePopover();
    void redraw();
    void placeRing();
    void placePopover();
    void openMemo();
    /// What the three-second confirmation timer does when it fires.
    void confirmTimerFired() { redraw(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Instant now() const { return m_clock(); }
    void refresh();
    /// Shows and redraws the ring, or hides it and its popover, as `isShown` now says.
    void followShown();
    void mouseUpRule();
    void storeOrigin();
    void setRingFrame(const CGRect &frame);
    void applyRingShape();
    bool belongsToPopover(QWidget *window) const;
    void startOutsideMonitors();
    void stopOutsideMonitors();
    void fadePopover(double to, int milliseconds);

    std::shared_ptr<Defaults> m_defaults;
    std::function<void(const MenuCommand &)> m_onCommand;
    Clock m_clock;
    std::function<bool()> m_leftPressed;
    HUDPanel *m_ringPanel;
    RingPanelView *m_ringView;
    HUDPanel *m_popover;
    HUDView *m_view;
    PopoverContainer *m_container;
    PopoverPlacement::Side m_popoverSide = PopoverPlacement::Side::left;
    bool m_popoverOpen = false;
    bool m_popoverForKeyboard = false; // opened from the keyboard (or a screen reader's press)
    bool m_alwaysShown = false;
    std::optional<HUDContent> m_lastContent;
    std::optional<Input> m_lastInput;
    std::optional<HUDActionError> m_dismissedError;
    HUDMoveTracker m_moves;
    LocalMouseMonitor *m_localMouse = nullptr;
    GlobalClickMonitor *m_globalClicks = nullptr;
    ActivationObserver *m_activation = nullptr;
    EscapeHotKey *m_escapeKey = nullptr;
    HUDConfirm m_confirm;
    QTimer m_confirmTimer;
    QVariantAnimation m_fade;
    QPointer<FocusPanel> m_memoPanel;
    std::optional<uint32_t> m_memoReturnWindow;
};

} // namespace tavolet
