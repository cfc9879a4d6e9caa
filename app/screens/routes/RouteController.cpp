/*
 * Asks for confirmation and raises onStopRoute once the user agrees; the stopping itself is left
 * to the event's listeners. The answer comes after the click handler has returned, hence the
 * checked Ref in the callback.
 */
#include "app/screens/routes/RouteController.h"

#include "app/shared/PopupController.h"
#include "app/shared/StringExtensions.h"
#include "engine/core/Ref.h"
#include "platform/l10n/Localization.h"

void RouteController::onStopRouteClick() {
    const engine::Ref<RouteController> self(this);
    PopupController::populateConfirmCancel(PopupType::MessageConfirmCancel,
                                           StringExtensions::StripHtml(platform::Localization::translate("stop_treasure_hunt")),
                                           [self](bool confirm) {
                                               if (confirm && self && self->onStopRoute) self->onStopRoute->Raise();
                                           });
}
