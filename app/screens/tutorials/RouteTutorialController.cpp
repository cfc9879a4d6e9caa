/*
 * Builds the selected route's pages on enabling and removes pages and dots on disabling, so the
 * next showing does not add to the previous one.
 */
#include "app/screens/tutorials/RouteTutorialController.h"

#include "engine/ui/HorizontalScrollSnap.h"
#include "engine/ui/PaginationManager.h"

void RouteTutorialController::awake() {
    if (engine::HorizontalScrollSnap* snap = scrollSnap()) snap->restartOnEnable = true;
}

void RouteTutorialController::onEnable() {
    if (!container || !container->selectedRoute || container->selectedRoute->tutorials.empty()) return;
    buildPages(container->selectedRoute->tutorials, true);
    // Comes after buildPages, because the layout has to take in the pages just added.
    if (engine::HorizontalScrollSnap* snap = scrollSnap()) snap->updateLayout();
}

void RouteTutorialController::onDisable() {
    destroyPages();
    if (engine::PaginationManager* dots = pagination()) dots->clear();
}
