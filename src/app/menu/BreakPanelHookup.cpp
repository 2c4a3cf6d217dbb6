/*
 * Feeds the break card from the controller's title updates and sends the card's button back to it
 * as a command.
 */
#include "menu/BreakPanelHookup.h"

#include "menu/MenuController.h"
#include "panels/BreakPanelController.h"
#include "panels/BreakPanelModel.h"

namespace tavolet::BreakPanelHookup {

void attach(MenuController *controller, BreakPanelController *card)
{
    QObject::connect(
        controller, &MenuController::titleUpdated, card, [controller, card](const QString &, Instant now) {
            card->update(BreakPanelModel::content(controller->displayedStatus(), now));
        });
    // Held weakly, since the card may outlive the controller.
    card->setOnReturn([weak = QPointer<MenuController>(controller)] { return endBreak(weak); });
}

QCoro::Task<std::optional<QString>> endBreak(QPointer<MenuController> controller)
{
    if (!controller)
        co_return std::nullopt;
    const bool ended = co_await controller->perform(MenuCommand::breakEnd());
    // The controller may be destroyed while the command is awaited, so the pointer is checked
    // again before its error is read.
    if (ended || !controller || !controller->hudActionError())
        co_return std::nullopt;
    co_return controller->hudActionError()->message;
}

} // namespace tavolet::BreakPanelHookup
