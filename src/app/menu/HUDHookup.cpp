/*
 * Feeds the floating ring from the controller and routes the ring's commands back to it. Each
 * title update first checks, at a limited rate, whether the status icon sits in a panel, then
 * hands the HUD a snapshot of status, errors, title, time and sign-in phase. The switches given to
 * the status menu capture the HUD's state when they are built, so the menu has to be rebuilt to
 * show a change.
 */
#include "menu/HUDHookup.h"

#include "hud/HUDController.h"
#include "menu/FocusActions.h"
#include "menu/MenuController.h"
#include "platform/StatusItem.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace tavolet {

HUDHookup::HUDHookup(MenuController *controller)
    : QObject(controller)
    , m_controller(controller)
{
    // The HUD keeps this callback, so it holds a weak pointer: a command that arrives after the
    // controller is gone is dropped.
    QPointer<MenuController> weak(controller);
    m_hud = new HUDController(
        controller->hudDefaults(),
        [weak](const MenuCommand &command) {
            if (weak)
                weak->handle(command);
        },
        this);
    m_hud->onRingContextMenu = [this](QPoint global) {
        if (m_controller && m_hud->isAlwaysShown())
            m_controller->menu()->popup(global);
    };
    connect(controller, &MenuController::titleUpdated, this, &HUDHookup::titleUpdated);
}

HUDHookup::~HUDHookup() = default;

void HUDHookup::checkTrayHost(Instant now)
{
    // The last clause lets a clock that was set back cause a check at once. Checked at second 100:
    // second 105 returns early, 110 checks again, and so does 40.
    if (m_trayCheckedAt && now - *m_trayCheckedAt < std::chrono::seconds(trayCheckSeconds)
        && now >= *m_trayCheckedAt)
        return;
    m_trayCheckedAt = now;
    m_hud->setAlwaysShown(!m_controller->statusItem()->inPanel());
}

void HUDHookup::titleUpdated(const QString &title, Instant now)
{
    if (!m_controller)
        return;
    checkTrayHost(now);
    m_hud->update({ m_controller->displayedStatus(), m_controller->errorLine(),
        m_controller->hudActionError(), title, now, m_controller->auth().phase });
}

StatusMenu::Switch HUDHookup::ringSwitch()
{
    QPointer<HUDHookup> self(this);
    // Without a tray the ring is the only way to the menu: it cannot be hidden then.
    return { FocusActions::ringVisibleTitle, m_hud->isShown(), !m_hud->isAlwaysShown(), QString(), [self] {
                if (self)
                    self->toggleHUD();
            } };
}

StatusMenu::Switch HUDHookup::popoverEntry()
{
    QPointer<HUDHookup> self(this);
    StatusMenu::Switch entry { openPopoverTitle, false, m_hud->isShown(), QString(), [self] {
                                  if (self)
                                      self->m_hud->showPopoverForKeyboard();
                              } };
    entry.checkable = false;
    return entry;
}

void HUDHookup::toggleHUD()
{
    m_hud->setShown(!m_hud->isShown());
}

void HUDHookup::showRingPopover()
{
    QTimer::singleShot(popoverDelayMilliseconds, this, [this] {
        if (m_hud->isShown())
            m_hud->showPopover();
    });
}

} // namespace tavolet
