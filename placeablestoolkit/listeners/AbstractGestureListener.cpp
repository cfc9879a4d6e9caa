/*
 * Holds the target moves, edit locks and view fitting that the concrete listeners share. The move
 * helpers look up their target on each call. The lock setters store the flag first and then raise
 * the event with its negation, so handlers that read the listener see the new state. The two
 * camera adjustments read the main camera at the moment of the call and leave the object as it was
 * when they lack something they need.
 */
#include "placeablestoolkit/listeners/AbstractGestureListener.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/culture/Culture.h"
#include "engine/ui/Camera.h"
#include "placeablestoolkit/logging/SessionLogger.h"
#include "placeablestoolkit/scaling/ScaleAdjust.h"
#include "placeablestoolkit/utils/CameraExtensions.h"

namespace RerivavOveda::PlaceablesToolkit {

namespace {
std::string number(float value) { return engine::Culture::current().formatNumber(value); }
}  // namespace

void AbstractGestureListener::log(const std::string& message) { SessionLogger::LogInfo(LOGGING_TAG, message); }

void AbstractGestureListener::movePositionTarget(glm::vec3 position) {
    if (engine::GameObject* target = positionTransform.get()) target->transform().setPosition(position);
}

void AbstractGestureListener::turnRotationTarget(float x, float y, float z) {
    if (engine::GameObject* target = rotationTransform.get()) {
        engine::Transform& t = target->transform();
        // Multiplying on the right applies the turn in the target's own frame; on the left it
        // would turn about the parent's axes.
        t.setLocalRotation(t.localRotation() * glm::quat(glm::radians(glm::vec3(x, y, z))));
    }
}

void AbstractGestureListener::rotatePositionTarget(glm::quat rotation) {
    if (engine::GameObject* target = positionTransform.get()) target->transform().setRotation(rotation);
}

void AbstractGestureListener::SetDragLocked(bool state) {
    m_DragLocked = state;
    // Locking sends false and unlocking sends true, even when the state did not change.
    OnDragLockChanged.invoke(!state);
}

void AbstractGestureListener::SetRotateLocked(bool state) {
    m_RotateLocked = state;
    OnRotateLockChanged.invoke(!state);
}

void AbstractGestureListener::OnToggleEdit() {
    // Each lock flips on its own, so one locked and one free swap places rather than becoming
    // equal. Both flags are set before the first event, so its handlers see the final pair.
    m_DragLocked = !m_DragLocked;
    m_RotateLocked = !m_RotateLocked;
    OnDragLockChanged.invoke(!m_DragLocked);
    OnRotateLockChanged.invoke(!m_RotateLocked);
}

void AbstractGestureListener::Freeze() {
    m_DragLocked = true;
    m_RotateLocked = true;
    m_UnlockByLongPress = false;
    m_LockByTap = false;
}

void AbstractGestureListener::RotateInstanceToCamera() {
    engine::Camera* camera = engine::Camera::main(engine());
    engine::GameObject* target = rotationTransform.get();
    if (!camera || !target) return;
    const glm::vec3 eye = camera->transform().position();
    const glm::vec3 at = target->transform().position();
    // Taking the target's own height removes any tilt: an eye at (2, 1.6, 3) and a target at the
    // origin give (2, 0, 3).
    const glm::vec3 look = glm::vec3(eye.x, at.y, eye.z) - at;
    // Normalizing a zero vector would give NaN; the negated test also stops a NaN length.
    if (!(glm::length(look) > 1e-6f)) return;
    target->transform().setRotation(glm::quatLookAtLH(glm::normalize(look), glm::vec3(0.0f, 1.0f, 0.0f)));
}

void AbstractGestureListener::ScaleInstanceToFrustum(float minScale, float maxScale) {
    auto* adjust = getComponent<ScaleAdjust>();
    engine::BoxCollider* box = m_ScalingCollider.get();
    engine::Camera* camera = engine::Camera::main(engine());
    if (!box || !adjust || !adjust->m_Variable || !camera) return;

    const engine::Transform& node = box->transform();
    const float distance = glm::distance(node.position(), camera->transform().position());
    // The height the box should have: a view 3 units high at this distance gives 1.
    const float target = CameraExtensions::FrustumAtDistance(*camera, distance).y / 3.0f;
    log("Frustum size determined at " + number(target));
    const float height = box->size().y;
    const float scale = node.localScale().y;
    log("Scaling collider height is " + number(height));
    log("Scaling collider scale is " + number(scale));
    const float effective = height * scale;
    log("Scaling collider effective height is " + number(effective));
    // The factor by which the box must grow. A target of 1 and an effective height of 0.5 give 2;
    // with a current value of 0.1, next is 0.2 and corrected is 4. A height of 0 divides to a
    // non-finite value, which the check below catches before anything is stored.
    const float percentage = target / effective;
    log("Percentage is " + number(percentage));
    const float current = adjust->m_Variable->Value;
    log("Current value of scale adjuster is " + number(current));
    log("Current scale is " + number(transform().localScale().y));
    const float next = percentage * current;
    log("New scale is " + number(next));
    const float corrected = next * 20.0f;
    log("Scale multiplied by 20 and corrected to " + number(corrected));

    // A flat or unscaled box, or the camera inside it, gives no size to fit to.
    if (!(distance > 0.0f) || !std::isfinite(corrected) || effective == 0.0f || corrected == 0.0f) {
        SessionLogger::LogWarning(LOGGING_TAG, "not scaling " + gameObject()->name() +
                                                   " to fit frustum: no finite scale at distance " + number(distance));
        return;
    }
    float result = corrected;
    // One given bound is enough to leave the placeable's limits out: 4 with only a maximum of 3
    // becomes 3. The maximum is applied last, so it wins if the two cross.
    if (minScale > NO_BOUND || maxScale > NO_BOUND) {
        if (minScale > NO_BOUND) result = std::max(result, minScale);
        if (maxScale > NO_BOUND) result = std::min(result, maxScale);
    } else if (PlaceableSettings) {
        // std::clamp is undefined when the lower bound exceeds the upper, so the upper one is
        // raised to at least the minimum: limits of 2 and 1 give 2.
        result = std::clamp(corrected, PlaceableSettings->m_MinScale,
                            std::max(PlaceableSettings->m_MinScale, PlaceableSettings->m_MaxScale));
    } else {
        // With no bounds from either source the fitted value is dropped.
        result = 1.0f;
    }
    adjust->m_Variable->SetValue(result);
    log(fmt::format("scaling {} to {} to fit frustum at distance {}, clamped from {}", gameObject()->name(),
                    number(result), number(distance), number(corrected)));
}

}  // namespace RerivavOveda::PlaceablesToolkit
