/*
 * Plays a script's timeline forward into the current state of the world. advance applies the
 * entries that have come due, in order, and apply overwrites just the parts an entry mentions,
 * stamping planes, point clouds and images with a new revision.
 */
#include "platform/ar/ARWorld.h"

namespace platform {

// Only the script is carried over; the timeline position and the revision counter start again at 0
// too.
void ARWorld::reset() {
    ARWorld fresh(std::move(script_));
    *this = std::move(fresh);
}

bool ARWorld::advance(double elapsed) {
    bool any = false;
    // Frame times are sums of frame lengths: allow for their rounding.
    constexpr double slack = 1e-9;
    // Stops at the first entry not yet due, so the timeline must be sorted by time. Ten frames of
    // 0.1 sum to just under 1.0, and the slack still lets an entry at 1.0 through.
    while (next_ < script_.timeline.size() && script_.timeline[next_].time <= elapsed + slack) {
        apply(script_.timeline[next_++]);
        any = true;
    }
    return any;
}

void ARWorld::apply(const ARScriptEntry& entry) {
    // One revision covers everything a single entry changes.
    ++revision_;
    if (entry.tracking) {
        tracking_ = *entry.tracking;
        // A session that loses tracking after having had it relocalises.
        if (!tracking_ && !entry.reason) reason_ = NotTrackingReason::Relocalizing;
    }
    if (entry.reason) reason_ = *entry.reason;
    if (entry.cameraPosition) camera_.position = *entry.cameraPosition;
    if (entry.cameraRotation) camera_.rotation = *entry.cameraRotation;
    for (const auto& plane : entry.planes) planes_[plane.id] = {plane, revision_};
    for (const auto& id : entry.removedPlanes) planes_.erase(id);
    for (const auto& cloud : entry.pointClouds) pointClouds_[cloud.id] = {cloud, revision_};
    for (const auto& id : entry.removedPointClouds) pointClouds_.erase(id);
    for (const auto& image : entry.images) images_[image.name] = {image, revision_};
    for (const auto& name : entry.removedImages) images_.erase(name);
    if (entry.anchorTracking) anchorTracking_ = *entry.anchorTracking;
    if (entry.anchorCreationFails) anchorCreationFails_ = *entry.anchorCreationFails;
    if (entry.imageAddsFail) imageAddsFail_ = *entry.imageAddsFail;
    if (entry.picture) picture_ = entry.picture;
    if (entry.pictureConversionFails) pictureConversionFails_ = *entry.pictureConversionFails;
}

}  // namespace platform
