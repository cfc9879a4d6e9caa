#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "platform/ar/ARPlane.h"
#include "platform/ar/ARTrackableManager.h"
#include "platform/ar/TrackableSync.h"

namespace platform {

using ARPlanesChangedEventArgs = TrackableChanges<ARPlane>;

// Detects planes: while enabled it makes one object per plane of the world (an ARPlane
// with an ARPlaneMeshVisualizer) and raises planesChanged at most once per frame with the
// planes added, updated and removed since it last looked. Removed planes' objects are
// destroyed at the end of that frame.
class ARPlaneManager : public engine::ComponentOf<ARPlaneManager, ARTrackableManager> {
public:
    engine::Event<const ARPlanesChangedEventArgs&> planesChanged;

    std::vector<ARPlane*> trackables() const { return planes_.all(); }
    ARPlane* getPlane(const TrackableId& id) const { return planes_.find(id); }

    void onARFrame(const ARWorld& world) override;

private:
    TrackableSync<TrackableId, ARPlane> planes_;
};

}  // namespace platform
