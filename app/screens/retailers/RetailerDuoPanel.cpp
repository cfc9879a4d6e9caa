/*
 * Fills and maintains one row of two retailer slots. awake finds the slots' parts, populate puts a
 * record into a slot, and from onEnable on a repeating check waits for the row to come into view
 * before it loads pictures. A location listener rewrites the distances while the row is enabled.
 * onDisable undoes what onEnable and the check set up, so each enabling starts afresh with the
 * records still held in rhs.
 */
#include "app/screens/retailers/RetailerDuoPanel.h"

#include <cmath>

#include <fmt/format.h>

#include "app/route/records/RecordFiles.h"
#include "app/shared/OwnParts.h"
#include "app/shared/RawImageExtensions.h"
#include "app/shared/RendererExtensions.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "platform/map/LocationProviders.h"

std::string RetailerDuoPanel::distanceText(const RetailerHolder& rh, const platform::Location& from) {
    // Rounds down, so 999 m gives "0 km"; the cast to an integer keeps a decimal part out of the
    // text.
    const double kilometres = std::floor(rh.MetersFromLocation(from) / 1000.0);
    return fmt::format("{} km", static_cast<long long>(kilometres));
}

void RetailerDuoPanel::awake() {
    for (std::size_t i = 0; i < SLOTS.size(); ++i) {
        OwnParts::take(*this, rhImages[i], SLOTS[i]);
        OwnParts::take(*this, rhButtons[i], SLOTS[i]);
        // The name and distance labels are looked up inside the slot's own object, because both
        // slots use the same two part names.
        engine::GameObject* slot = rhImages[i] ? rhImages[i]->gameObject() : nullptr;
        if (!slot) continue;
        OwnParts::take(*this, rhText[i], NAME, slot);
        OwnParts::take(*this, distText[i], DISTANCE, slot);
    }
}

void RetailerDuoPanel::populate(int index, std::shared_ptr<RetailerHolder> rh, bool /*finalize*/) {
    if (index < 0 || index > 1) return;
    engine::GameObject* tagged = engine().findWithTag(CAMERA_TAG);
    // Looked up here and not in awake; CheckVisibility returns early while rect is unset, so the
    // repeating check has no effect before the first populate.
    cam = tagged ? tagged->getComponent<engine::Camera>() : nullptr;
    rect = getComponent<engine::RectTransform>();
    const auto slot = static_cast<std::size_t>(index);
    if (!rh) {
        if (rhImages[slot]) rhImages[slot]->gameObject()->setActive(false);
        return;
    }
    if (distText[slot]) distText[slot]->setText(distanceText(*rh, platform::LocationProviders::defaultProvider().currentLocation()));
    // The move comes after the distance text, which still reads rh; from here on the record is
    // reached through rhs.
    rhs[slot] = std::move(rh);
    if (rhText[slot]) rhText[slot]->setText(rhs[slot]->retailer.name);
    if (rhButtons[slot]) {
        const engine::Ref<RetailerDuoPanel> self(this);
        rhButtons[slot]->onClick.addListener([self] {
            if (self && self->OnRetailerClick) self->OnRetailerClick->Raise();
        });
    }
}

void RetailerDuoPanel::CheckVisibility() {
    if (!rect) return;
    // Rows on an overlay canvas are laid out in screen points; others are seen through cam.
    const engine::Canvas* canvas = getComponentInParent<engine::Canvas>();
    const bool overlay = !canvas || canvas->renderMode() == engine::Canvas::RenderMode::ScreenSpaceOverlay;
    if (!overlay && !cam) return;
    if (!RendererExtensions::IsVisibleFrom(*rect, overlay ? nullptr : cam.get())) return;
    // The check ends before loading, so the pictures load once per enabling; a picture not present
    // now is not tried again until the row is next enabled.
    cancelInvoke(check_);
    check_ = {};
    if (!gameObject()->activeInHierarchy()) return;
    for (std::size_t i = 0; i < rhs.size(); ++i) {
        if (!rhs[i] || !rhImages[i] || !RecordFiles::isPresent(rhs[i]->image.url)) continue;
        RawImageExtensions::LoadImage(rhImages[i].get(), RecordFiles::localFile(rhs[i]->image.url).string(), false, this);
    }
}

void RetailerDuoPanel::showDistances(const platform::Location& from) {
    for (std::size_t i = 0; i < rhs.size(); ++i) {
        if (rhs[i] && distText[i]) distText[i]->setText(distanceText(*rhs[i], from));
    }
}

void RetailerDuoPanel::onEnable() {
    const engine::Ref<RetailerDuoPanel> self(this);
    check_ = invokeRepeating([self] {
        if (self) self->CheckVisibility();
    }, 0.0f, CHECK_INTERVAL);
    // The event is remembered so that onDisable removes the listener from the same one it was
    // added to. The listener captures a plain this, so it must not outlast the row.
    locationUpdates_ = &platform::LocationProviders::defaultProvider().onLocationUpdated();
    locationListener_ = locationUpdates_->addListener([this](const platform::Location& at) { showDistances(at); });
}

void RetailerDuoPanel::onDisable() {
    // Still set only if the row never came into view during this enabling.
    if (check_) cancelInvoke(check_);
    check_ = {};
    // Only this row's hold on the pictures ends: the detail panel may show one of them.
    for (const auto& image : rhImages) {
        if (image) image->setTexture(nullptr);
    }
    if (locationUpdates_) locationUpdates_->removeListener(locationListener_);
    locationUpdates_ = nullptr;
    locationListener_ = 0;
}
