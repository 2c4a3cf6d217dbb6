#pragma once

#include "focus/Instant.h"
#include "menu/StatusMenu.h"

#include <QObject>
#include <QPointer>

namespace tavolet {

class HUDController;
class MenuController;

/// Attaches the floating ring and its popover to the menu controller: every title update feeds
/// the HUD, the HUD's commands go to the controller's dispatcher, and the menu gets the
/// "링 보이기" switch. Without any tray host the ring stays shown and its right click opens the
/// status menu, so the application remains usable.
class HUDHookup final : public QObject
{
    Q_OBJECT

public:
    static constexpr int popoverDelayMilliseconds = 1500;
    static inline const QString openPopoverTitle = QStringLiteral("링 메뉴 열기");
    /// How often the presence of a tray host is looked at again (it may come and go).
    static constexpr int trayCheckSeconds = 10;

    explicit HUDHookup(MenuController *controller);
    ~HUDHookup() override;

    HUDController *hud() const { return m_hud; }

    /// The ring switch, first of the menu's switches.
    StatusMenu::Switch ringSwitch();
    /// The keyboard's way to the popover: opens it with the focus on its first button.
    StatusMenu::Switch popoverEntry();
    void toggleHUD();
    /// Opens the popover 1.5 s from now, if the ring is shown then.
    void showRingPopover();

private:
    void titleUpdated(const QString &title, Instant now);
    void checkTrayHost(Instant now);

    QPointer<MenuController> m_controller;
    HUDController *m_hud;
    std::optional<Instant> m_trayCheckedAt;
};

} // namespace tavolet
