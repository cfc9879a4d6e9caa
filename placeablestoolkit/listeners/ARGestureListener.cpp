/*
 * Applies gesture poses to the targets and then decides whether the moved object needs a new
 * anchor. A position adjustment moves the object first and then, where anchoring is allowed, runs
 * AnchorTransformToPoseInfo, which either returns early or makes an anchor, reparents the object
 * and records the result through SetAnchor. The recorded anchor, strategy and id are what the next
 * adjustment compares against. The per-frame update reads the same anchor and raises an event when
 * its tracking state differs from the last one seen.
 */
#include "placeablestoolkit/listeners/ARGestureListener.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "placeablestoolkit/lifecycle/ARLifecycleManager.h"
#include "placeablestoolkit/logging/SessionLogger.h"
#include "platform/ar/ARPlane.h"

namespace RerivavOveda::PlaceablesToolkit {

namespace {
std::string text(glm::vec3 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }
bool tracks(const platform::ARAnchor& anchor) { return anchor.trackingState() == platform::TrackingState::Tracking; }
}  // namespace

void ARGestureListener::OnPositionAdjust(const PoseInfo& p) {
    movePositionTarget(p.pose.position);
    if (PlaceableSettings && PlaceableSettings->m_Anchor && !m_AnchorPaused && !engine().application().isEditor()) {
        AnchorTransformToPoseInfo(p);
    }
}

void ARGestureListener::OnRotationAdjust(float x, float y, float z) { turnRotationTarget(x, y, z); }

// Unlike the angle overload, a whole pose turns the position target, not the rotation target.
void ARGestureListener::OnRotationAdjust(const PoseInfo& pi) { rotatePositionTarget(pi.pose.rotation); }

// Only records the three values the next re-anchoring compares against; it neither reparents the
// object nor removes the anchor held before.
void ARGestureListener::SetAnchor(platform::ARAnchor* anchor, PlaceablesToolkit::AnchorStrategy strategy,
                                  const platform::TrackableId& id) {
    Anchor = anchor;
    AnchorStrategy = strategy;
    TrackableId = id;
}

platform::Pose ARGestureListener::toSessionSpace(const platform::Pose& world) const {
    // Free anchors are made in session space: that of the origin's trackables.
    platform::ARSessionOrigin* origin = m_SessionOrigin.get();
    if (!origin) return world;
    const engine::Transform& space = origin->trackablesParent();
    // With the space at (1, 0, 0), unrotated and unscaled, world point (3, 0, 0) becomes (2, 0,
    // 0). Multiplying by the inverse on the left takes the space's own turn out of the rotation:
    // 90 degrees of yaw in a space yawed by 30 leaves 60.
    return platform::Pose{space.inverseTransformPoint(world.position), glm::inverse(space.rotation()) * world.rotation};
}

void ARGestureListener::AnchorTransformToPoseInfo(const PoseInfo& p) {
    platform::ARAnchorManager* anchors = m_ARAnchorManager.get();
    engine::GameObject* target = positionTransform.get();
    if (!anchors || !target) return;
    platform::ARAnchor* old = Anchor.get();
    // Drift is measured from the old anchor to the wanted pose, not from the object, which has
    // already been moved there. The 0 used without an old anchor is never tested, since each
    // distance check below needs one.
    const float distance = old ? glm::distance(old->transform().position(), p.pose.position) : 0.0f;
    const auto now = engine::Clock::localNow();
    const std::string name = target->name();

    platform::ARAnchor* made = nullptr;
    PlaceablesToolkit::AnchorStrategy strategy = PlaceablesToolkit::AnchorStrategy::Pose;
    platform::TrackableId id;
    // A pose without a valid id came from no trackable, so it can only get a free anchor. The
    // first one is made at once; replacing one that tracks needs both conditions: 0.8 m of drift
    // 400 ms after the last attempt returns, the same drift after 1200 ms re-anchors.
    if (!p.trackableId.isValid()) {
        const bool intervalOver = now - lastAnchoredAt > RE_ANCHOR_INTERVAL;
        if (!old) {
            log("added anchor without trackable id");
        } else if (!tracks(*old)) {
            if (!intervalOver) return;
            log("re-anchoring without trackable id to improve tracking state");
        } else {
            if (!(distance > RE_ANCHOR_DISTANCE && intervalOver)) return;
            log("re-anchoring without trackable id to anchor closer to world position");
        }
        // Stamped before the anchor is requested, so a failed request also starts the interval and
        // is not repeated every frame of a drag.
        lastAnchoredAt = now;
        made = anchors->addAnchor(toSessionSpace(p.pose));
    } else {
        const std::string pid = p.trackableId.toString();
        platform::ARAnchor* known = anchors->getAnchor(p.trackableId);
        // A tracking anchor under the recorded id and within the distance ends the call here;
        // otherwise the plane lookup below still decides.
        if (known && old && known->trackableId() == TrackableId) {
            if (!tracks(*known)) {
                log("re-anchoring to " + pid + " to improve tracking state");
            } else if (distance <= RE_ANCHOR_DISTANCE) {
                log(fmt::format("re-anchoring not required, pose: {}, anchor: {}, trackingstate: {}",
                                text(p.pose.position), text(old->transform().position()),
                                platform::toString(known->trackingState())));
                return;
            } else {
                log("re-anchoring to " + pid + " to anchor closer to world position");
            }
        }
        platform::ARPlane* plane = nullptr;
        if (m_LifecycleManager && m_LifecycleManager->TryGetPlane(p.trackableId, plane) && plane) {
            const std::string planeId = plane->trackableId().toString();
            // On the plane already anchored to, 0.3 m of drift with a tracking anchor keeps it and
            // 0.7 m replaces it. Moving to another plane, or from a free anchor to a plane,
            // re-anchors whatever the distance.
            if (old && AnchorStrategy == PlaceablesToolkit::AnchorStrategy::Plane && TrackableId == plane->trackableId()) {
                if (!tracks(*old)) {
                    log("re-anchoring to " + planeId + " to improve tracking state");
                } else if (distance <= RE_ANCHOR_DISTANCE) {
                    return;
                } else {
                    log("re-anchoring to " + planeId + " to anchor closer to world position");
                }
                log(fmt::format("anchoring {} to {} (was {})", name, planeId, TrackableId.toString()));
            } else if (old) {
                log(fmt::format("anchoring {} to {} (was {})", name, planeId, TrackableId.toString()));
            } else {
                log(fmt::format("anchoring {} to {}", name, planeId));
            }
            made = anchors->attachAnchor(plane, p.pose);
            strategy = PlaceablesToolkit::AnchorStrategy::Plane;
            id = plane->trackableId();
        } else {
            // The id names no current plane, so a free anchor takes its place; strategy stays Pose
            // and id stays default, and the next pose on a real plane will switch over.
            log("failed to get plane");
            made = anchors->addAnchor(toSessionSpace(p.pose));
        }
    }

    // Without a new anchor the object stays with the old one.
    if (!made) return;
    // The object moves under the new anchor before the old one is removed, so it is not a child of
    // an anchor that is going away.
    target->transform().setParent(&made->transform(), true);
    if (old) {
        log("removing anchor " + old->trackableId().toString());
        anchors->removeAnchor(old);
    }
    SetAnchor(made, strategy, id);
}

void ARGestureListener::update() {
    platform::ARAnchor* anchor = Anchor.get();
    // The last known state outlives the anchor: a replacement in the same state raises no event,
    // and without an anchor the old value stays.
    if (!anchor || anchor->trackingState() == m_LastKnownTrackingState) return;
    m_LastKnownTrackingState = anchor->trackingState();
    const engine::GameObject* target = positionTransform.get();
    log((target ? target->name() : gameObject()->name()) + " tracking state changed to " +
        std::string(platform::toString(m_LastKnownTrackingState)));
    OnTrackingStateChanged.invoke(m_LastKnownTrackingState);
}

}  // namespace RerivavOveda::PlaceablesToolkit
