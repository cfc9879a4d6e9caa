#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "platform/ar/ARTrackableManager.h"
#include "platform/ar/ARTrackedImage.h"
#include "platform/ar/MutableRuntimeReferenceImageLibrary.h"
#include "platform/ar/TrackableSync.h"

namespace platform {

using ARTrackedImagesChangedEventArgs = TrackableChanges<ARTrackedImage>;

// Finds the printed images of its library in the world. While enabled, with a back end,
// it raises trackedImagesChanged once per frame while there is news: images found, moved
// or lost, and every fully tracked image as updated. Without a library of its own it
// uses the app's built-in one (the world script's "library"). An image whose name the
// library does not hold is never reported; one that leaves the library is removed.
class ARTrackedImageManager : public engine::ComponentOf<ARTrackedImageManager, ARTrackableManager> {
public:
    engine::Event<const ARTrackedImagesChangedEventArgs&> trackedImagesChanged;

    // The device's image tracking: none at all, or one without growable libraries.
    bool hasBackEnd() const;
    bool supportsMutableLibrary() const;
    // A new empty run-time library; nothing when the back end cannot grow libraries.
    std::shared_ptr<MutableRuntimeReferenceImageLibrary> createRuntimeLibrary() const;

    std::shared_ptr<const ReferenceImageLibrary> referenceLibrary() const;
    void setReferenceLibrary(std::shared_ptr<const ReferenceImageLibrary> library) { library_ = std::move(library); }
    int requestedMaxNumberOfMovingImages() const { return maxMovingImages_; }
    void setRequestedMaxNumberOfMovingImages(int count) { maxMovingImages_ = count; }

    std::vector<ARTrackedImage*> trackables() const { return images_.all(); }

    void onARFrame(const ARWorld& world) override;

protected:
    void onDestroy() override;

private:
    std::shared_ptr<const ReferenceImageLibrary> library_;
    int maxMovingImages_ = 1;
    TrackableSync<std::string, ARTrackedImage> images_;
    std::uint64_t nextId_ = 1;
};

}  // namespace platform
