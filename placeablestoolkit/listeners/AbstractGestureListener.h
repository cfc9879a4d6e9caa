#pragma once

#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider.h"
#include "placeablestoolkit/gestures/GestureEvents.h"
#include "placeablestoolkit/gestures/PoseInfo.h"
#include "placeablestoolkit/placeables/Placeable.h"

namespace RerivavOveda::PlaceablesToolkit {

// What the gesture manager moves and turns: it sits on a placed object (or on a parent of
// the colliders the touches hit), holds the object's edit locks and tells who listens when
// they change, and can fit the object to the camera's view or turn it towards the camera.
//
// The seam for the gesture manager and the placeables manager: the two targets, the four
// flags, the lock setters and events, OnDragging/OnRotating and the three adjustments.
class AbstractGestureListener : public engine::Component {
public:
    static constexpr std::string_view LOGGING_TAG = "GestureListener";
    // Stands for "no bound given" in ScaleInstanceToFrustum.
    static constexpr float NO_BOUND = std::numeric_limits<float>::lowest();

    bool m_DragLocked = false;
    bool m_RotateLocked = false;
    bool m_UnlockByLongPress = false;
    bool m_LockByTap = false;
    // What rotations turn; what moves (and what gets anchored).
    engine::Ref<engine::GameObject> rotationTransform;
    engine::Ref<engine::GameObject> positionTransform;
    // The box measured when fitting to the view.
    engine::Ref<engine::BoxCollider> m_ScalingCollider;
    // Each with the new editable value (not locked).
    BoolEvent OnRotateLockChanged;
    BoolEvent OnRotating;
    BoolEvent OnDragLockChanged;
    BoolEvent OnDragging;
    std::shared_ptr<Placeable> PlaceableSettings;
    bool m_AnchorPaused = false;
    glm::quat m_OriginalQuaternion{1.0f, 0.0f, 0.0f, 0.0f};

    // Move the position target to the pose.
    virtual void OnPositionAdjust(const PoseInfo& p) = 0;
    // Turn the rotation target by these angles (degrees) about its own axes.
    virtual void OnRotationAdjust(float x, float y, float z) = 0;
    // Take over the pose's rotation.
    virtual void OnRotationAdjust(const PoseInfo& pi) = 0;

    void SetDragLocked(bool state);
    void SetRotateLocked(bool state);
    // Flips both locks, telling each event the new editable value.
    void OnToggleEdit();
    bool IsDragLocked() const { return m_DragLocked; }
    bool IsRotateLocked() const { return m_RotateLocked; }
    bool AllowUnlockByLongPress() const { return m_UnlockByLongPress; }
    bool AllowLockByTap() const { return m_LockByTap; }
    // Both locked, no lock by tap or unlock by long press; no events.
    void Freeze();

    // Turns the rotation target's forward axis towards the main camera, about the vertical
    // only. With the camera straight above (or at) the target there is no direction, and
    // the rotation stays as it is.
    void RotateInstanceToCamera();
    // Sets the object's scale variable so that its scaling box fills a third of the view's
    // height, clamped to the bounds given (each side on its own), else to the placeable's
    // bounds, else 1. Without a scaling box, a ScaleAdjust with a variable on this object or
    // a main camera it does nothing; a box height or scale of 0 or the camera at the box,
    // which leave no finite scale, keep the variable as it is (logged).
    void ScaleInstanceToFrustum(float m_MinScale = NO_BOUND, float m_MaxScale = NO_BOUND);

protected:
    static void log(const std::string& message);
    // The moves every variant makes the same way; nothing when the target is gone.
    void movePositionTarget(glm::vec3 position);
    void turnRotationTarget(float x, float y, float z);
    void rotatePositionTarget(glm::quat rotation);
};

}  // namespace RerivavOveda::PlaceablesToolkit
