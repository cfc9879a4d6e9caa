/*
 * Creates anchor objects on request and refreshes their tracking state on each AR frame. Both ways
 * of creating one pass canCreate() and then make(), which records the anchor in anchors_. The
 * entries are Refs that can go empty when an object is destroyed elsewhere, for example with its
 * plane, so lookups test each one and onARFrame() drops the empty ones.
 */
#include "platform/ar/ARAnchorManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "platform/ar/ARPlane.h"

namespace platform {

namespace {
// Anchor ids have their own second half so they never equal a plane's.
constexpr std::uint64_t ANCHOR_ID_TAG = 0xA0C4000000000000ull;
}  // namespace

bool ARAnchorManager::canCreate() const {
    return isActiveAndEnabled() && device().state() == ARSessionState::SessionTracking &&
           !device().world().anchorCreationFails();
}

ARAnchor* ARAnchorManager::make(const TrackableId& planeId) {
    // Ids count up from 1 and are not reused after a removal, so an old id does not find a newer
    // anchor.
    const TrackableId id{nextId_++, ANCHOR_ID_TAG};
    engine::GameObject* object = createTrackableObject("ARAnchor " + id.toString());
    auto* anchor = object->addComponent<ARAnchor>();
    anchor->setData(id, planeId);
    anchor->setTrackingState(device().world().anchorTracking());
    anchors_.emplace_back(anchor);
    return anchor;
}

ARAnchor* ARAnchorManager::addAnchor(const Pose& pose) {
    if (!canCreate()) return nullptr;
    ARAnchor* anchor = make(TrackableId::invalid());
    anchor->transform().setLocalPosition(pose.position);
    anchor->transform().setLocalRotation(pose.rotation);
    return anchor;
}

ARAnchor* ARAnchorManager::attachAnchor(ARPlane* plane, const Pose& pose) {
    if (!plane || !canCreate()) return nullptr;
    ARAnchor* anchor = make(plane->trackableId());
    // Parenting comes before the pose, so the world position and rotation set below hold with the
    // anchor already under the plane.
    anchor->transform().setParent(&plane->transform(), false);
    anchor->transform().setPosition(pose.position);
    anchor->transform().setRotation(pose.rotation);
    return anchor;
}

bool ARAnchorManager::removeAnchor(ARAnchor* anchor) {
    auto it = std::find_if(anchors_.begin(), anchors_.end(),
                           [anchor](const engine::Ref<ARAnchor>& a) { return anchor && a.get() == anchor; });
    // A null anchor matches nothing above, so anchor is not null once the first test has passed.
    if (it == anchors_.end() || anchor->gameObject()->isPendingDestroy()) return false;
    anchors_.erase(it);
    engine().destroy(anchor->gameObject());
    return true;
}

ARAnchor* ARAnchorManager::getAnchor(const TrackableId& id) const {
    for (const auto& anchor : anchors_) {
        if (anchor && anchor->trackableId() == id) return anchor.get();
    }
    return nullptr;
}

std::vector<ARAnchor*> ARAnchorManager::trackables() const {
    std::vector<ARAnchor*> out;
    for (const auto& anchor : anchors_) {
        if (anchor) out.push_back(anchor.get());
    }
    return out;
}

void ARAnchorManager::onARFrame(const ARWorld& world) {
    // Empty entries must go first, because the loop below uses each Ref without testing it.
    std::erase_if(anchors_, [](const engine::Ref<ARAnchor>& a) { return !a; });
    const bool tracking = device().state() == ARSessionState::SessionTracking;
    for (const auto& anchor : anchors_) {
        TrackingState state = tracking ? world.anchorTracking() : TrackingState::Limited;
        // A lost plane outranks the session state: its anchors get None even where the line above
        // chose Limited. Free anchors carry an invalid plane id and skip this.
        if (anchor->planeId().isValid() && !world.planes().count(anchor->planeId())) state = TrackingState::None;
        anchor->setTrackingState(state);
    }
}

}  // namespace platform
