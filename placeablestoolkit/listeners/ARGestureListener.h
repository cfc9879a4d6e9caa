#pragma once

#include <chrono>

#include "engine/core/Clock.h"
#include "engine/core/Ref.h"
#include "placeablestoolkit/listeners/AbstractGestureListener.h"
#include "placeablestoolkit/listeners/AnchorStrategy.h"
#include "platform/ar/ARAnchor.h"
#include "platform/ar/ARAnchorManager.h"
#include "platform/ar/ARSessionOrigin.h"
#include "platform/ar/TrackableId.h"

namespace RerivavOveda::PlaceablesToolkit {

class ARLifecycleManager;

// The listener of objects placed with the AR session framework: moves and turns its
// targets and keeps the position target anchored to the world, to the plane the pose came
// from or else to a free anchor. It re-anchors only when the anchor tracks poorly or has
// drifted more than RE_ANCHOR_DISTANCE from where the object is meant to be, free anchors
// at most once per RE_ANCHOR_INTERVAL; an old anchor is removed only after the new one
// exists. No anchors are made in the editor, for a paused listener (the preview) or when
// the placeable does not ask for them. Each frame it reports a change of the anchor's
// tracking state.
class ARGestureListener : public engine::ComponentOf<ARGestureListener, AbstractGestureListener> {
public:
    static constexpr float RE_ANCHOR_DISTANCE = 0.5f;
    static constexpr std::chrono::milliseconds RE_ANCHOR_INTERVAL{1000};

    engine::Ref<platform::ARSessionOrigin> m_SessionOrigin;
    engine::Ref<platform::ARAnchorManager> m_ARAnchorManager;
    engine::Ref<ARLifecycleManager> m_LifecycleManager;
    TrackingStateEvent OnTrackingStateChanged;
    engine::Ref<platform::ARAnchor> Anchor;
    PlaceablesToolkit::AnchorStrategy AnchorStrategy = PlaceablesToolkit::AnchorStrategy::Pose;
    platform::TrackableId TrackableId;
    engine::Clock::TimePoint lastAnchoredAt{};

    void OnPositionAdjust(const PoseInfo& p) override;
    void OnRotationAdjust(float x, float y, float z) override;
    void OnRotationAdjust(const PoseInfo& pi) override;

    void AnchorTransformToPoseInfo(const PoseInfo& p);
    bool IsAnchored() const { return static_cast<bool>(Anchor); }
    platform::ARAnchor* GetAnchor() const { return Anchor.get(); }
    void SetAnchor(platform::ARAnchor* anchor, PlaceablesToolkit::AnchorStrategy strategy,
                   const platform::TrackableId& id);
    platform::TrackingState LastKnownTrackingState() const { return m_LastKnownTrackingState; }

protected:
    void update() override;

private:
    platform::Pose toSessionSpace(const platform::Pose& world) const;

    platform::TrackingState m_LastKnownTrackingState = platform::TrackingState::None;
};

}  // namespace RerivavOveda::PlaceablesToolkit
