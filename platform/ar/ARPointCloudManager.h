#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "platform/ar/ARPointCloud.h"
#include "platform/ar/ARTrackableManager.h"
#include "platform/ar/TrackableSync.h"

namespace platform {

using ARPointCloudChangedEventArgs = TrackableChanges<ARPointCloud>;

// Shows the feature points: while enabled, one ARPointCloud object per cloud of the world,
// and at most one pointCloudsChanged per frame. A disabled manager leaves its clouds as
// they are.
class ARPointCloudManager : public engine::ComponentOf<ARPointCloudManager, ARTrackableManager> {
public:
    engine::Event<const ARPointCloudChangedEventArgs&> pointCloudsChanged;

    std::vector<ARPointCloud*> trackables() const { return clouds_.all(); }

    void onARFrame(const ARWorld& world) override;

private:
    TrackableSync<TrackableId, ARPointCloud> clouds_;
};

}  // namespace platform
