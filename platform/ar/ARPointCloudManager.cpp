/*
 * Mirrors the world's point clouds as objects through clouds_.sync(), which is given one callback
 * to create a cloud and one to refresh its id and points.
 */
#include "platform/ar/ARPointCloudManager.h"

#include "engine/core/Engine.h"

namespace platform {

void ARPointCloudManager::onARFrame(const ARWorld& world) {
    auto changes = clouds_.sync(
        world.pointClouds(), [](const ARScriptPointCloud&) { return true; },
        [this](const ARScriptPointCloud& cloud) {
            return createTrackableObject("ARPointCloud " + cloud.id.toString())->addComponent<ARPointCloud>();
        },
        [](ARPointCloud& trackable, const ARScriptPointCloud& cloud) { trackable.setData(cloud.id, cloud.points); });
    // A frame without changes raises no event.
    if (changes.empty()) return;
    pointCloudsChanged.invoke(changes);
    // Destroying comes after the event, whose arguments point at these same clouds.
    for (ARPointCloud* cloud : changes.removed) engine().destroy(cloud->gameObject());
}

}  // namespace platform
