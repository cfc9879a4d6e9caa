/*
 * Fills a panel with rows of two POIs each and shows a finished panel once the selected route's
 * POIs are all found. Initialize queues the POIs and next hands them out in route order, while
 * Clear empties both the queue and the panel. The found check runs at each enabling, apart from
 * the filling, and reads the route from the container again.
 */
#include "app/poi/TreasureChestController.h"

#include <string>
#include <vector>

#include "app/route/records/RecordFiles.h"
#include "app/screens/routes/DuoPanelController.h"
#include "app/shared/RawImageExtensions.h"
#include "app/shared/StringExtensions.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineWaits.h"

void TreasureChestController::onEnable() {
    animator = getComponent<engine::Animator>();
    const auto route = container ? container->GetSelectedRoute() : nullptr;
    if (!route || route->routepois.empty()) return;
    for (const Routepoi& poi : route->routepois) {
        // One POI not yet found is enough to leave the finished panel as it is.
        if (!poi.wasFound) return;
    }
    startRoutine(showFinished());
}

engine::Routine TreasureChestController::showFinished() {
    // The route is fetched again after the wait, as the selection can change within that frame.
    co_await engine::NextFrame{};
    const auto route = container ? container->GetSelectedRoute() : nullptr;
    if (!route || route->routepois.empty()) co_return;
    if (TreasureHuntFinished) TreasureHuntFinished->setActive(true);
    const Routepoi& last = route->routepois.back();
    if (!last.image.url.empty() && TreasureHuntFinishedImage) {
        // The local file by its absolute path: the web layer reads it as a file.
        const std::filesystem::path file = RecordFiles::localFile(last.image.url);
        if (file.empty()) {
            engine::Log::warning("The last POI's picture has no local file", this);
        } else {
            RawImageExtensions::LoadImage(TreasureHuntFinishedImage.get(), file.string(), false, this);
        }
    }
    if (TreasureHuntFinishedText) TreasureHuntFinishedText->setText(StringExtensions::StripHtml(last.info_text));
}

// Gives null once the queue is empty, which is how an odd last row gets no right-hand POI.
std::shared_ptr<Routepoi> TreasureChestController::next() {
    if (poiQueue.empty()) return nullptr;
    std::shared_ptr<Routepoi> poi = std::move(poiQueue.front());
    poiQueue.pop_front();
    return poi;
}

void TreasureChestController::Initialize() {
    if (TreasureHuntFinished) TreasureHuntFinished->setActive(false);
    const auto route = container ? container->GetSelectedRoute() : nullptr;
    if (!route) {
        engine::Log::warning("No route is selected; the chest stays empty", this);
        return;
    }
    // Each pointer shares ownership of the whole route but points at one element of its vector, so
    // the route outlives the queue entry; the vector must not be resized meanwhile.
    for (Routepoi& poi : route->routepois) poiQueue.push_back(std::shared_ptr<Routepoi>(route, &poi));
    if (!navDuoPanelPrefab || !navPanelParent) {
        engine::Log::error("The chest has no row template or no parent for its rows", this);
        return;
    }
    const int count = static_cast<int>(route->routepois.size());
    // Rounds up: 5 POIs give (5 + 1) / 2 = 3 rows, the third with a null right side.
    const int rows = (count + 1) / 2;
    for (int row = 0; row < rows; ++row) {
        engine::GameObject* made = engine().instantiate(*navDuoPanelPrefab, &navPanelParent->transform());
        made->setActive(true);
        auto* duo = made->getComponent<DuoPanelController>();
        // Both are taken before the check on duo, so a row without that component still uses up
        // its pair. Separate statements fix the order, left before right.
        std::shared_ptr<Routepoi> left = next();
        std::shared_ptr<Routepoi> right = next();
        if (!duo) continue;
        duo->populate(0, std::move(left));
        duo->populate(1, std::move(right));
    }
}

void TreasureChestController::Clear() {
    poiQueue.clear();
    if (!navPanelParent) return;
    // The rows are gathered first, so that destroying them cannot disturb the child list while it
    // is walked.
    std::vector<engine::GameObject*> rows;
    for (engine::Transform* child : navPanelParent->transform().children()) rows.push_back(&child->gameObject());
    for (engine::GameObject* row : rows) engine().destroy(row);
}

void TreasureChestController::ToggleChest() {
    if (!animator) return;
    animator->setBool(OPEN, !animator->getBool(OPEN));
}
