#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "platform/ar/ARAnchor.h"
#include "platform/ar/ARTrackableManager.h"
#include "platform/ar/Pose.h"

namespace platform {

class ARPlane;

// Makes and removes anchors. Creation fails (nullptr) while the session does not track or
// while the world says anchors cannot be made; every anchor takes the tracking state the
// world gives anchors (limited while the session does not track); an anchor attached to
// a plane goes with the plane.
class ARAnchorManager : public engine::ComponentOf<ARAnchorManager, ARTrackableManager> {
public:
    // A free anchor at a pose in session space.
    ARAnchor* addAnchor(const Pose& pose);
    // An anchor that moves with the plane, at a world pose.
    ARAnchor* attachAnchor(ARPlane* plane, const Pose& pose);
    // Destroys the anchor's object (and what hangs under it) at the end of the frame;
    // false when it is not one of this manager's live anchors.
    bool removeAnchor(ARAnchor* anchor);
    ARAnchor* getAnchor(const TrackableId& id) const;
    std::vector<ARAnchor*> trackables() const;

    void onARFrame(const ARWorld& world) override;

private:
    bool canCreate() const;
    ARAnchor* make(const TrackableId& planeId);

    std::vector<engine::Ref<ARAnchor>> anchors_;
    std::uint64_t nextId_ = 1;
};

}  // namespace platform
