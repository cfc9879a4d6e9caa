/*
 * Shows up to two points of interest of a route as treasure slots that change from an inactive
 * picture to name and treasure once found. populate binds a record to a slot and listens for its
 * found event. A find while the panel is active is shown at once; one that comes while it is
 * inactive waits in m_LoadOnEnable until onEnable. Tapping a slot can offer the camera scene, but
 * only for test accounts or with debugging on.
 */
#include "app/screens/routes/DuoPanelController.h"

#include "app/route/records/Routepoi.h"
#include "app/route/records/RouteObject.h"
#include "app/screens/routes/PoiCamera.h"
#include "app/screens/settings/DebugEnabler.h"
#include "app/shared/PopupController.h"
#include "app/shared/RawImageExtensions.h"
#include "app/state/QuonContainer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/ColorUtility.h"

namespace {

bool validSlot(int index) { return index >= 0 && index < DuoPanelController::SLOTS; }

// The local file of an image record with a URL; empty otherwise.
std::string localFile(const QuonImage& image) { return image.url.empty() ? std::string() : image.getFileLocation().string(); }

}  // namespace

void DuoPanelController::awake() {
    for (std::size_t slot = 0; slot < SLOTS; ++slot) {
        // Parts are searched below each slot's own object, inactive ones included; a slot whose
        // object is missing keeps the references it had.
        engine::GameObject* object = gameObject()->findDescendant(SLOT_NAMES[slot]);
        if (!object) continue;
        poiImages[slot] = object->getComponentInChildren<engine::RawImage>(true);
        poiText[slot] = object->getComponentInChildren<engine::TextLabel>(true);
        poiButtons[slot] = object->getComponentInChildren<engine::Button>(true);
    }
}

void DuoPanelController::populate(int index, std::shared_ptr<Routepoi> poi) {
    // The other methods index the arrays unchecked and rely on this test, since the indexes they
    // get were captured here.
    if (!validSlot(index)) {
        engine::Log::warning("No treasure slot " + std::to_string(index), this);
        return;
    }
    const auto slot = static_cast<std::size_t>(index);
    if (!poi) {
        // Only the components are switched off, so the slot's object stays active and keeps its
        // place in the row.
        if (poiImages[slot]) poiImages[slot]->setEnabled(false);
        if (poiText[slot]) poiText[slot]->setEnabled(false);
        return;
    }
    pois[slot] = poi;
    if (poiButtons[slot]) {
        const engine::Ref<DuoPanelController> self(this);
        // Filling a slot again replaces its tap instead of adding a second one.
        poiButtons[slot]->onClick.removeAllListeners();
        poiButtons[slot]->onClick.addListener([self, index] {
            if (self) self->onSlotTap(index);
        });
    }
    // A point already found needs no listener; the others show the inactive picture, if there is
    // one, until the event comes.
    if (poi->wasFound) {
        showFound(index, true);
    } else {
        const engine::Ref<DuoPanelController> self(this);
        poi->found.addListener([self, index] {
            if (self) self->OnPoiFound(index);
        });
        const std::string inactive = localFile(poi->treasure_inactive_image);
        if (!inactive.empty() && poiImages[slot]) RawImageExtensions::LoadImage(poiImages[slot].get(), inactive, true, this);
    }
    // Opaque black stands when no route is selected, no theme has the route's id, or the theme's
    // colour does not parse.
    engine::Color colour{0, 0, 0, 1};
    const std::shared_ptr<RouteObject> route = container ? container->selectedRoute : nullptr;
    if (route && container->serverApp) {
        for (const Theme& theme : container->getThemes()) {
            if (theme.id != route->route.theme_id) continue;
            if (auto parsed = engine::ColorUtility::parseHtmlString(theme.theme.color)) colour = *parsed;
            // Stops at the first theme with the id, even if its colour could not be read.
            break;
        }
    }
    if (poiText[slot]) poiText[slot]->setColor(colour);
}

void DuoPanelController::showFound(int index, bool keepAsset) {
    const auto slot = static_cast<std::size_t>(index);
    // Dereferences without a test, so callers must make sure the slot holds a point.
    const Routepoi& poi = *pois[slot];
    if (poiText[slot]) poiText[slot]->setText(poi.name);
    const std::string treasure = localFile(poi.treasure_image);
    if (!treasure.empty() && poiImages[slot]) RawImageExtensions::LoadImage(poiImages[slot].get(), treasure, keepAsset, this);
}

void DuoPanelController::OnPoiFound(int index) {
    const auto slot = static_cast<std::size_t>(index);
    if (!pois[slot]) return;
    if (!gameObject()->activeInHierarchy()) {
        // Keyed by the point, so a repeated event leaves a single entry.
        m_LoadOnEnable[pois[slot].get()] = index;
        return;
    }
    engine::Log::info("Poi " + std::to_string(pois[slot]->id) + " found", this);
    showFound(index, true);
}

void DuoPanelController::onEnable() {
    for (const auto& [poi, index] : m_LoadOnEnable) {
        const auto slot = static_cast<std::size_t>(index);
        // The slot may have been given another point since the event. Comparing addresses first
        // also means poi is read only while the slot still holds it.
        if (pois[slot].get() != poi) continue;
        engine::Log::info(poi->name + " now found!", this);
        // Taken before showFound, which may change the texture being compared.
        const bool showsDefault = poiImages[slot] && poiImages[slot]->texture() == defaultTex;
        showFound(index, showsDefault);
    }
    m_LoadOnEnable.clear();
}

void DuoPanelController::onSlotTap(int index) {
    // For everyone else a tap does nothing.
    if (!PoiCamera::isTestAccount(container.get()) && !DebugEnabler::IsEnabled()) return;
    const engine::Ref<DuoPanelController> self(this);
    PopupController::populateDismiss(PopupType::MessageDismissable, FOUND_TEXT, OPEN_CAMERA, [self, index] {
        if (!self) return;
        // Read again when the popup is answered, so it uses the point the slot holds then, not the
        // one at the time of the tap.
        const std::shared_ptr<Routepoi>& poi = self->pois[static_cast<std::size_t>(index)];
        if (!poi) return;
        // The point is selected before the scene change is raised, so the selection is in place
        // when listeners react.
        if (self->container && self->container->selectedRoute) self->container->selectedRoute->setSelectedPoi(poi.get());
        if (self->OnPush) self->OnPush->RaiseWithString(PoiCamera::sceneFor(*poi));
    });
}

void DuoPanelController::onDestroy() {
    // An empty slot (a hunt with an odd number of POIs) has no POI to let go of.
    for (std::size_t slot = 0; slot < SLOTS; ++slot) {
        // The points are held shared and can outlive this panel, so the link is cut here.
        if (pois[slot]) pois[slot]->found.removeAllListeners();
        if (poiImages[slot] && poiImages[slot]->texture() != defaultTex) poiImages[slot]->setTexture(nullptr);
    }
}
