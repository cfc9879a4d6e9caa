/*
 * Turns the world's planes into objects through planes_.sync(), then reports the changes and
 * destroys the objects of removed planes, in that order.
 */
#include "platform/ar/ARPlaneManager.h"

#include "engine/core/Engine.h"
#include "platform/ar/ARPlaneMeshVisualizer.h"

namespace platform {

void ARPlaneManager::onARFrame(const ARWorld& world) {
    auto changes = planes_.sync(
        world.planes(), [](const ARScriptPlane&) { return true; },
        [this](const ARScriptPlane& plane) {
            engine::GameObject* object = createTrackableObject("ARPlane " + plane.id.toString());
            object->addComponent<ARPlaneMeshVisualizer>();
            return object->addComponent<ARPlane>();
        },
        [](ARPlane& trackable, const ARScriptPlane& plane) { trackable.setData(plane); });
    if (changes.empty()) return;
    // Handlers run before the removed planes are handed to destroy(), so they can still read them.
    planesChanged.invoke(changes);
    for (ARPlane* plane : changes.removed) engine().destroy(plane->gameObject());
}

}  // namespace platform
