/*
 * Keeps one ARTrackedImage object per recognised image in step with the world. Each frame the sync
 * step filters the world's images by the current library, creates or updates their objects and
 * collects the changes. Those changes are then topped up with images that merely stay tracked,
 * sent to the listeners, and only afterwards are the removed objects destroyed.
 */
#include "platform/ar/ARTrackedImageManager.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace platform {

namespace {
// Second half of each id made here. Script ids carry 0 there, so the first image {1, tag} differs
// from a plane {1, 0}.
constexpr std::uint64_t IMAGE_ID_TAG = 0x1A6E000000000000ull;
}

bool ARTrackedImageManager::hasBackEnd() const { return device().imageTracking() != ImageTrackingSupport::Missing; }

bool ARTrackedImageManager::supportsMutableLibrary() const {
    return device().imageTracking() == ImageTrackingSupport::Supported;
}

std::shared_ptr<MutableRuntimeReferenceImageLibrary> ARTrackedImageManager::createRuntimeLibrary() const {
    if (!supportsMutableLibrary()) return nullptr;
    return std::make_shared<MutableRuntimeReferenceImageLibrary>(device());
}

std::shared_ptr<const ReferenceImageLibrary> ARTrackedImageManager::referenceLibrary() const {
    return library_ ? library_ : device().builtInLibrary();
}

void ARTrackedImageManager::onARFrame(const ARWorld& world) {
    if (!hasBackEnd()) return;
    const auto library = referenceLibrary();
    auto changes = images_.sync(
        world.images(), [&](const ARScriptImage& image) { return library->find(image.name) != nullptr; },
        [this](const ARScriptImage& image) {
            return createTrackableObject("ARTrackedImage " + image.name)->addComponent<ARTrackedImage>();
        },
        [&](ARTrackedImage& trackable, const ARScriptImage& image) {
            // An image keeps the id from its first update; the counter moves on only for a new
            // object.
            const TrackableId id = trackable.trackableId().isValid() ? trackable.trackableId()
                                                                     : TrackableId{nextId_++, IMAGE_ID_TAG};
            // The dereference relies on the filter above: a name the library lacks must not get
            // this far.
            trackable.setData(id, *library->find(image.name), image.trackingState);
            trackable.transform().setLocalPosition(image.pose.position);
            trackable.transform().setLocalRotation(image.pose.rotation);
        });
    // The tracker reports every fully tracked image in each frame, moved or not.
    for (ARTrackedImage* image : images_.all()) {
        const bool reported = std::find(changes.added.begin(), changes.added.end(), image) != changes.added.end() ||
                              std::find(changes.updated.begin(), changes.updated.end(), image) != changes.updated.end();
        if (!reported && image->trackingState() == TrackingState::Tracking) changes.updated.push_back(image);
    }
    if (changes.empty()) return;
    trackedImagesChanged.invoke(changes);
    // Destroying comes after the event so that listeners can still read the removed images.
    for (ARTrackedImage* image : changes.removed) engine().destroy(image->gameObject());
}

void ARTrackedImageManager::onDestroy() {
    for (ARTrackedImage* image : images_.all()) engine().destroy(image->gameObject());
}

}  // namespace platform
