/*
 * Runs the floating ring and the popover that opens beside it. Each update stores the latest
 * input, and refresh turns it into the ring's drawing, its pill and the popover's content,
 * repainting the popover only when that content changed. Clicks on the ring open or close the
 * popover, and its buttons pass through a confirmation step before a command goes to the owner's
 * callback. The open flag governs the fades, outside-click watchers and Escape key, which are set
 * up on opening and undone on closing. The ring's position is saved after the user's moves and
 * restored when it is placed.
 */
#include "hud/HUDController.h"

#include "focus/BreakMemo.h"
#include "hud/HUDErrorPolicy.h"
#include "hud/HUDMemoView.h"
#include "hud/HUDModel.h"
#include "hud/HUDPlacement.h"
#include "hud/HUDView.h"
#include "hud/PopoverContainer.h"
#include "hud/RingLayout.h"
#include "hud/RingModel.h"
#include "hud/RingPanelView.h"
#include "hud/RingPillModel.h"
#include "platform/ActivationObserver.h"
#include "platform/Defaults.h"
#include "platform/EscapeHotKey.h"
#include "platform/FocusPanel.h"
#include "platform/GlobalClickMonitor.h"
#include "platform/HUDPanel.h"
#include "platform/LocalMouseMonitor.h"
#include "platform/ReduceMotion.h"
#include "platform/ScreenCoordinates.h"
#include "platform/X11Window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace tavolet {

namespace {

QRect toQtRect(const CGRect &frame)
{
    return ScreenCoordinates::toQt(frame, ScreenCoordinates::pivot()).toAlignedRect();
}

} // namespace

HUDController::HUDController(
    std::shared_ptr<Defaults> defaults, std::function<void(const MenuCommand &)> onCommand, QObject *parent)
    : QObject(parent)
    , m_defaults(std::move(defaults))
    , m_onCommand(std::move(onCommand))
    , m_clock([] { return std::chrono::system_clock::now(); })
    , m_leftPressed([] { return X11Window::leftButtonPressed(); })
    , m_ringPanel(new HUDPanel(HUDPanel::floating))
    , m_ringView(new RingPanelView)
    , m_popover(new HUDPanel(HUDPanel::floating, nullptr, HUDPanel::Keyboard::whileShown))
    , m_view(new HUDView)
    , m_container(new PopoverContainer(m_view))
{
    const auto fill = [](QWidget *panel, QWidget *content) {
        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
    };
    m_ringPanel->setWindowTitle(QStringLiteral("Tavolet ring"));
    fill(m_ringPanel, m_ringView);
    m_ringPanel->setGeometry(0, 0, int(RingLayout::diameter), int(RingLayout::diameter));
    m_popover->setWindowTitle(QStringLiteral("Tavolet popover"));
    fill(m_popover, m_container);
    m_popover->setGeometry(0, 0, popoverWidth, 40);
    m_popover->installEventFilter(this);
    m_view->installEventFilter(this);

    // The views' callbacks are plain functions that no signal connection ends when this object
    // goes, so they check a guarded pointer.
    QPointer<HUDController> self(this);
    m_ringView->onClick = [self] {
        if (self)
            self->togglePopover();
    };
    // A press through assistive technology opens the popover with the keyboard in it, which an
    // ordinary click does not do.
    m_ringView->onAccessiblePress = [self] {
        if (!self)
            return;
        if (self->m_popoverOpen)
            self->closePopover(true);
        else
            self->showPopoverForKeyboard();
    };
    // The popover is anchored to the ring, so it closes before the ring moves away from it.
    m_ringView->onDragBegan = [self] {
        if (!self)
            return;
        self->closePopover(true);
        self->m_moves.willMove();
    };
    m_ringView->onDragMoved = [self](CGPoint origin) {
        if (!self)
            return;
        // Never partly off the screens: a ring hanging over the desktop's edge has no screen
        // of its own to open the popover on.
        const CGRect wanted(RingLayout::aligned(origin), self->ringPanelFrame().size);
        const CGRect kept = HUDPlacement::keptOnScreens(wanted, ScreenCoordinates::current().visibleFrames);
        self->m_ringPanel->move(toQtRect(CGRect(RingLayout::aligned(kept.origin), kept.size)).topLeft());
        // The user's own move: saved while it goes on and at its end.
        if (self->m_moves.didMove(self->m_leftPressed()))
            self->storeOrigin();
    };
    m_ringView->onDragEnded = [self] {
        if (!self)
            return;
        self->mouseUpRule();
        self->redraw();
    };
    m_ringView->onContextMenu = [self](QPoint global) {
        if (self && self->onRingContextMenu)
            self->onRingContextMenu(global);
    };
    connect(m_ringView, &RingPanelView::hitRegionChanged, this, &HUDController::applyRingShape);
    m_view->onButton = [self](const HUDButton &button) {
        if (self)
            self->pressed(button);
    };
    // The error stays in the input, which later updates may repeat. Remembering which one was
    // dismissed lets the error policy leave it out.
    m_view->onDismissError = [self] {
        if (!self || !self->m_popoverOpen)
            return;
        self->m_dismissedError = self->m_lastInput ? self->m_lastInput->actionError : std::nullopt;
        self->redraw();
    };

    m_localMouse = new LocalMouseMonitor(this);
    connect(m_localMouse, &LocalMouseMonitor::leftReleased, this, &HUDController::mouseUpRule);
    // The ring is left out because its own click toggles the popover: closing it here first would
    // make that click open it again.
    connect(m_localMouse, &LocalMouseMonitor::pressed, this, [this](QWidget *window) {
        if (m_popoverOpen && window != m_ringPanel && !belongsToPopover(window))
            closePopover(true);
    });

    m_confirmTimer.setSingleShot(true);
    m_confirmTimer.setInterval(std::chrono::milliseconds(HUDConfirm::window));
    connect(&m_confirmTimer, &QTimer::timeout, this, &HUDController::confirmTimerFired);

    connect(&m_fade, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &alpha) { m_popover->setAlphaValue(alpha.toDouble()); });
    // One animation serves both directions, so the end of a fade hides the window only if the
    // popover is closed by then. Stopping a fade early does not emit finished.
    connect(&m_fade, &QVariantAnimation::finished, this, [this] {
        if (!m_popoverOpen)
            m_popover->orderOut();
    });

    // The ring goes first, as the popover's place is worked out from the ring's.
    const auto screensChanged = [self] {
        if (!self)
            return;
        self->placeRing();
        self->placePopover();
    };
    const auto watchScreen = [this, screensChanged](QScreen *screen) {
        connect(screen, &QScreen::geometryChanged, this, screensChanged);
        connect(screen, &QScreen::availableGeometryChanged, this, screensChanged);
    };
    for (QScreen *screen : QGuiApplication::screens())
        watchScreen(screen);
    // Screens plugged in later need the same watching, or changes to their size would go
    // unnoticed.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [watchScreen, screensChanged](QScreen *screen) {
        watchScreen(screen);
        screensChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, screensChanged);
}

HUDController::~HUDController()
{
    if (m_memoPanel)
        delete m_memoPanel.data();
    // The filter comes off first, so that events sent while the popover is torn down do not reach
    // this half-destroyed object. Deleting a panel also deletes the view laid out in it.
    m_popover->removeEventFilter(this);
    delete m_popover;
    delete m_ringPanel;
}

CGRect HUDController::ringPanelFrame() const
{
    return ScreenCoordinates::toCore(QRectF(m_ringPanel->geometry()), ScreenCoordinates::pivot());
}

bool HUDController::isShown() const
{
    // Overrides the stored switch without changing it, so the user's choice is still there when
    // the override ends.
    if (m_alwaysShown)
        return true;
    const QVariant stored = m_defaults->value(visibleKey);
    // INI files keep booleans as the texts "true" and "false"; anything else counts as missing.
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    // Only the exact text "false" hides the ring; a missing value or any other text leaves it
    // shown.
    if (stored.typeId() == QMetaType::QString) {
        if (stored.toString() == QLatin1String("false"))
            return false;
    }
    return true;
}

void HUDController::setShown(bool shown)
{
    m_defaults->setValue(visibleKey, shown);
    followShown();
}

void HUDController::setAlwaysShown(bool always)
{
    if (always == m_alwaysShown)
        return;
    m_alwaysShown = always;
    // A tray host that appears after start-up hands the ring back to the user's switch: a ring
    // the user hid goes away now instead of lingering with a pill nobody updates any more.
    followShown();
}

// Hiding skips the fade: the popover must not linger once its ring is gone.
void HUDController::followShown()
{
    if (isShown()) {
        redraw();
        return;
    }
    closePopover(false);
    m_ringPanel->orderOut();
}

void HUDController::update(const Input &input)
{
    // Stored even while the ring is hidden, so showing it again starts from the newest input.
    m_lastInput = input;
    refresh();
}

void HUDController::redraw()
{
    // Before the first update there is nothing to draw from, but a ring that should be visible is
    // still placed and shown.
    if (!m_lastInput) {
        if (isShown()) {
            placeRing();
            m_ringPanel->orderFront();
        }
        return;
    }
    // Forgetting the last content defeats the comparison in refresh, so the popover is rebuilt
    // even if nothing changed.
    m_lastContent.reset();
    refresh();
}

void HUDController::refresh()
{
    if (!isShown() || !m_lastInput)
        return;
    const Input &input = *m_lastInput;
    // Must be read before the view takes the new pill: the ring's corner within the panel depends
    // on the pill that the current frame was sized for.
    const CGPoint topLeft = RingLayout::ringTopLeft(ringPanelFrame(), m_ringView->pillShown());
    const bool signedOut = input.login != AuthState::Phase::signedIn;
    const bool approving = input.login == AuthState::Phase::approving;
    const RingDisplay display = RingModel::display(input.status, input.title, input.now, signedOut);
    const std::optional<RingPill> pill = RingPillModel::pill(input.status, input.now, signedOut, approving);
    const bool pillChanged = m_ringView->apply(display, pill, ReduceMotion::isOn());

    // A ring coming on screen takes its saved place. One already visible keeps its corner, and
    // only the panel around it changes when the pill does.
    if (!m_ringPanel->isVisible()) {
        placeRing();
        m_ringPanel->orderFront();
        applyRingShape();
    } else if (pillChanged) {
        // Marks the resize as the program's own move, as opposed to a drag by the user, whose
        // result is saved.
        m_moves.beginProgrammatic();
        setRingFrame(RingLayout::panelFrame(RingLayout::aligned(topLeft), m_ringView->pillShown()));
        m_moves.endProgrammatic();
        placePopover();
    }

    // The policy sees both kinds of error and the one dismissed, and settles which single line, if
    // any, the popover shows.
    const std::optional<QString> line = HUDErrorPolicy::errorLine(
        input.errorLine, input.actionError, m_dismissedError, input.status, input.now);
    const HUDContent content = HUDModel::content(input.status, line, input.now, input.login);
    // An armed button may have vanished from the new content. When the confirmation is dropped for
    // that, its timer has nothing left to end.
    if (m_confirm.reconcile(content.buttons, now()))
        m_confirmTimer.stop();
    // Compared after the armed button is marked, so arming or disarming counts as a change. Equal
    // content returns early and leaves the buttons in place instead of rebuilding them on every
    // tick.
    HUDContent shown = m_confirm.decorate(content);
    if (m_lastContent == shown)
        return;
    m_lastContent = std::move(shown);
    m_view->apply(*m_lastContent);
    placePopover();
}

// A release can be noticed by the ring, by the mouse monitor or when the ring is next placed;
// m_moves decides whether there is a move to save.
void HUDController::mouseUpRule()
{
    if (m_moves.mouseUp())
        storeOrigin();
}

void HUDController::storeOrigin()
{
    // Saves the ring's corner rather than the panel's, so a pill that is shown now but not at the
    // next start does not shift the ring.
    const CGPoint topLeft = RingLayout::ringTopLeft(ringPanelFrame(), m_ringView->pillShown());
    QVariantList stored;
    for (double value : HUDPlacement::encode(topLeft))
        stored.append(value);
    m_defaults->setValue(originKey, stored);
}

void HUDController::setRingFrame(const CGRect &frame)
{
    const QRect rect = toQtRect(frame);
    if (m_ringPanel->geometry() != rect)
        m_ringPanel->place(rect);
}

void HUDController::applyRingShape()
{
    // Without a native window there is nothing to shape. The region can change that early, so
    // refresh calls this again after first showing the panel.
    if (!m_ringPanel->windowHandle())
        return;
    X11Window::setInputShape(m_ringPanel, m_ringView->hitRegion());
    // Without a compositor the transparent parts would show black: cut the window to the drawing.
    if (!X11Window::hasCompositor())
        m_ringPanel->setMask(m_ringView->drawnRegion());
    else if (!m_ringPanel->mask().isEmpty())
        m_ringPanel->clearMask();
}

void HUDController::placeRing()
{
    if (!m_leftPressed())
        mouseUpRule(); // a drag that ended without a release we saw is saved now
    const ScreenCoordinates::Screens screens = ScreenCoordinates::current();
    const std::optional<CGPoint> saved = HUDPlacement::decode(m_defaults->value(originKey));
    // With nothing usable saved, the main screen's visible area is there to work out a place from.
    const CGPoint topLeft
        = RingLayout::restoredRingTopLeft(saved, screens.visibleFrames, screens.mainVisibleFrame);
    m_moves.beginProgrammatic();
    setRingFrame(RingLayout::panelFrame(RingLayout::aligned(topLeft), m_ringView->pillShown()));
    m_moves.endProgrammatic();
}

void HUDController::placePopover()
{
    // Also leaves a popover that is fading out where it is.
    if (!m_popoverOpen)
        return;
    const int height = m_view->fittingHeight();
    const CGRect anchor = PopoverPlacement::anchor(ringPanelFrame(), m_ringView->pillShown());
    const ScreenCoordinates::Screens screens = ScreenCoordinates::current();
    // The screen the ring overlaps most: near a corner its centre may lie on no screen at all.
    std::optional<CGRect> visible;
    // The index is found in the full frames but used in the visible ones, so both lists must keep
    // the screens in the same order.
    if (const std::optional<qsizetype> index = HUDPlacement::screenFor(anchor, screens.frames))
        visible = screens.visibleFrames.at(*index);
    if (!visible) {
        // With no screen under the ring, an area reaching 1000 beyond it on each side stands in:
        // an anchor 40 wide gives 2040, ample room to place the popover.
        constexpr double grow = 1000;
        visible = CGRect(anchor.minX() - grow, anchor.minY() - grow, anchor.width() + 2 * grow,
            anchor.height() + 2 * grow);
    }
    const PopoverPlacement::Placement placement
        = PopoverPlacement::place(anchor, CGSize { double(popoverWidth), double(height) }, *visible);
    m_popoverSide = placement.side;
    m_view->setGeometry(0, 0, popoverWidth, height);
    const QRect rect = toQtRect(placement.frame);
    // An unchanged frame is neither moved nor reshaped.
    if (m_popover->geometry() != rect) {
        m_popover->place(rect);
        X11Window::roundedShapeIfNoCompositor(m_popover, HUDView::cornerRadius);
    }
}

bool HUDController::isPopoverClosing() const
{
    // Closed but still visible because its fade is running; a popover hidden at once never counts
    // as closing.
    return !m_popoverOpen && m_popover->isVisible() && m_fade.state() == QAbstractAnimation::Running;
}

void HUDController::togglePopover()
{
    if (m_popoverOpen)
        closePopover(true);
    else
        openPopover();
}

void HUDController::showPopover()
{
    if (isShown())
        openPopover();
}

void HUDController::showPopoverForKeyboard()
{
    if (!isShown())
        return;
    // Does nothing if the popover is already open, in which case it is only handed the keyboard.
    openPopover();
    m_popoverForKeyboard = true;
    m_popover->lendKeyboard();
    m_view->focusFirstButton();
}

void HUDController::fadePopover(double to, int milliseconds)
{
    m_fade.stop();
    // Starts from the opacity reached so far, so closing halfway through the opening does not
    // jump: at 0.4 it fades from 0.4 to 0.
    m_fade.setStartValue(m_popover->alphaValue());
    m_fade.setEndValue(to);
    m_fade.setDuration(milliseconds);
    m_fade.start();
}

void HUDController::openPopover()
{
    if (m_popoverOpen)
        return;
    // Set before anything else, because placePopover does nothing while the popover counts as
    // closed.
    m_popoverOpen = true;
    if (!m_lastContent)
        redraw();
    // Comes before the opening animation, which needs the side of the ring that the placement
    // chose.
    placePopover();
    // Transparent before it is shown, so it does not flash at full strength ahead of the fade.
    m_popover->setAlphaValue(0);
    // Undoes the block on mouse input left by the last closing.
    m_container->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_popover->orderFront();
    fadePopover(1, openFadeMilliseconds);
    if (!ReduceMotion::isOn())
        m_container->playOpening(m_popoverSide == PopoverPlacement::Side::left);
    startOutsideMonitors();
    m_activation = new ActivationObserver(this);
    connect(m_activation, &ActivationObserver::otherActivated, this, [this] { closePopover(true); });
    // Created on the first opening and then reused; the key itself is held only while the popover
    // is open, so other programs get Escape the rest of the time.
    if (!m_escapeKey) {
        QPointer<HUDController> self(this);
        m_escapeKey = new EscapeHotKey(
            [self] {
                if (self)
                    self->closePopover(true);
            },
            this);
    }
    m_escapeKey->registerKey();
}

void HUDController::closePopover(bool animated)
{
    if (!m_popoverOpen)
        return;
    // Cleared first: giving the keyboard back can deactivate the window, and the event filter or a
    // watcher may then call this again, which now returns at once.
    m_popoverOpen = false;
    m_popoverForKeyboard = false;
    stopOutsideMonitors();
    delete m_activation;
    m_activation = nullptr;
    if (m_escapeKey)
        m_escapeKey->unregisterKey();
    m_popover->takeKeyboardBack();
    // A confirmation does not outlive the popover. The redraw removes the armed look, so the next
    // opening starts with an ordinary button.
    if (m_confirm.armed) {
        m_confirm.cancel();
        m_confirmTimer.stop();
        redraw();
    }
    m_container->stopOpening();
    // Still on screen while it fades, but no longer clickable: the second click of a double click
    // would land on a row the next read may already have rebuilt.
    m_container->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    if (animated) {
        fadePopover(0, closeFadeMilliseconds);
    } else {
        // A stopped fade reports no end, so the window has to be hidden here.
        m_fade.stop();
        m_popover->orderOut();
    }
}

void HUDController::startOutsideMonitors()
{
    // Ends an earlier monitor first, so there is never more than one.
    stopOutsideMonitors();
    m_globalClicks = new GlobalClickMonitor(this);
    connect(m_globalClicks, &GlobalClickMonitor::pressed, this, [this] { closePopover(true); });
}

void HUDController::stopOutsideMonitors()
{
    delete m_globalClicks;
    m_globalClicks = nullptr;
}

// Watches the popover for Escape, loss of focus and activation, and the view for being shown.
// Events are acted on but not swallowed: they still go on to their widget.
bool HUDController::eventFilter(QObject *watched, QEvent *event)
{
    // A popover that holds the focus (in a Wayland session) hears Escape itself, and losing the focus
    // is the click elsewhere that the X server never sees. Its own pop-up menu takes no focus.
    const bool escape
        = event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
    // An open pop-up menu means the focus went to a part of the popover, not elsewhere.
    const bool focusGone = event->type() == QEvent::WindowDeactivate && !QApplication::activePopupWidget();
    if ((escape || focusGone) && watched == m_popover && m_popoverOpen && m_popover->takesKeyboard())
        closePopover(true);
    // The opening spring shows a picture of the view, and a hidden button takes no focus: the
    // first button gets it once the live view is back and the window is active. A popover that
    // takes the focus whenever it opens (Wayland) shows its ring only to a keyboard user.
    const bool ready = (watched == m_view && event->type() == QEvent::Show)
        || (watched == m_popover && event->type() == QEvent::WindowActivate);
    // A button that already has the focus keeps it. The reason passed on decides whether
    // HUDActionButton draws its ring: Tab shows it, window activation does not.
    if (ready && m_popoverOpen && m_popover->takesKeyboard() && m_view->isVisible()
        && !m_view->isAncestorOf(QApplication::focusWidget()))
        m_view->focusFirstButton(m_popoverForKeyboard ? Qt::TabFocusReason : Qt::ActiveWindowFocusReason);
    return QObject::eventFilter(watched, event);
}

// Walks up the parents from the window; a null window gives false.
bool HUDController::belongsToPopover(QWidget *window) const
{
    // Pop-up menus of the popover are windows of their own, but still part of it.
    for (QWidget *w = window; w; w = w->parentWidget())
        if (w == m_popover)
            return true;
    return false;
}

void HUDController::pressed(const HUDButton &button)
{
    // A closing popover takes no press, whichever way it arrives.
    if (!m_popoverOpen)
        return;
    // Read before the press, which may change it; it tells afterwards whether an armed look has to
    // be removed.
    const bool wasArmed = m_confirm.armed.has_value();
    const HUDConfirm::Outcome outcome = m_confirm.press(button, now());
    // The first press on a button that needs confirming only arms it: the popover stays open, and
    // the timer limits how long a second press counts.
    if (outcome.kind == HUDConfirm::Outcome::Kind::armed) {
        m_confirmTimer.start();
        redraw();
        return;
    }
    // Pressing any button ends the armed state, be it the confirming press or a press on another
    // button.
    if (wasArmed) {
        m_confirmTimer.stop();
        redraw();
    }
    if (outcome.kind != HUDConfirm::Outcome::Kind::run || !outcome.command)
        return;
    // Handled here instead of being sent on: the memo has to be typed first, and the break command
    // follows from the memo panel.
    if (outcome.command->kind() == MenuCommand::Kind::askBreakMemo) {
        closePopover(true);
        openMemo();
        return;
    }
    if (m_onCommand)
        m_onCommand(*outcome.command);
    closePopover(true);
}

void HUDController::openMemo()
{
    // A panel that is already open is brought forward with whatever has been typed, not replaced.
    if (m_memoPanel && m_memoPanel->isVisible()) {
        m_memoPanel->present(true);
        return;
    }
    // Remembers the window the user was working in, to return to it when the memo closes. One of
    // the program's own windows is not remembered.
    m_memoReturnWindow.reset();
    if (const std::optional<uint32_t> active = X11Window::activeWindow();
        active && !ActivationObserver::isOurs(*active))
        m_memoReturnWindow = active;

    QPointer<HUDController> self(this);
    auto closeMemo = [self] {
        if (self && self->m_memoPanel)
            self->m_memoPanel->close();
    };
    // The first callback closes the panel and then starts the break with the memo; the second, for
    // cancelling, only closes it.
    auto *view = new HUDMemoView(
        [self, closeMemo](const QString &memo) {
            closeMemo();
            if (self && self->m_onCommand)
                self->m_onCommand(MenuCommand::breakStartWithMemo(QStringLiteral("other"), memo));
        },
        closeMemo);
    // The last argument runs when the panel closes, whether a memo was given or not. The panel is
    // still busy closing at that point, so its deletion is put off to the event loop, and the
    // cleared pointer makes the next openMemo build a new one.
    m_memoPanel = new FocusPanel(BreakMemo::promptTitle, memoSize, std::nullopt, view, [self] {
        if (!self)
            return;
        if (self->m_memoPanel)
            self->m_memoPanel->deleteLater();
        self->m_memoPanel = nullptr;
        if (self->m_memoReturnWindow)
            X11Window::activate(*self->m_memoReturnWindow);
        self->m_memoReturnWindow.reset();
    });
    m_memoPanel->present(true);
}

} // namespace tavolet
