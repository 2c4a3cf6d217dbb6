#pragma once

#include "panels/BreakPanelContent.h"

#include <QPointer>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tavolet {

class BreakPanelController;
class MenuController;

/// Ties the break card to the menu controller: the card follows every title update, and its
/// button ends the break through the controller's command path.
namespace BreakPanelHookup {

void attach(MenuController *controller, BreakPanelController *card);

/// Runs "end the break" and answers the message to show under the button, or nothing on success.
QCoro::Task<std::optional<QString>> endBreak(QPointer<MenuController> controller);

} // namespace BreakPanelHookup

} // namespace tavolet
