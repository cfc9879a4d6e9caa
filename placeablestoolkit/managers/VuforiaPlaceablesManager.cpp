/*
 * Places content at a fixed offset once the marker SDK has started; other placement strategies are
 * logged as errors and end the routine. InstantiatePlaceable waits for the SDK, computes the pose
 * and calls InstantiatePlaceableAtPose directly, so no pose request is involved. That method
 * equips the instance with a gesture listener and a scale variable, optionally fits it to the
 * camera's view, and finally marks the placeable placed, which the routine checks before it
 * reports.
 */
#include "placeablestoolkit/managers/VuforiaPlaceablesManager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineWaits.h"
#include "engine/culture/Culture.h"
#include "engine/ui/Camera.h"
#include "placeablestoolkit/listeners/VuforiaGestureListener.h"
#include "placeablestoolkit/logging/SessionLogger.h"
#include "placeablestoolkit/scaling/ScaleAdjust.h"
#include "placeablestoolkit/utils/CameraExtensions.h"
#include "platform/marker/MarkerRuntime.h"

namespace RerivavOveda::PlaceablesToolkit {

namespace {

// Uses the current culture, so the decimal separator in the log can differ between devices.
std::string number(float value) { return engine::Culture::current().formatNumber(value); }

// Euler angles in degrees applied about z, then x, then y.
glm::quat rotationZXY(float x, float y, float z) {
    // The rightmost factor acts first, so swapping factors changes the result as soon as two of
    // the angles are non-zero.
    return glm::angleAxis(glm::radians(y), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(x), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(z), glm::vec3(0, 0, 1));
}

}  // namespace

void VuforiaPlaceablesManager::log(const std::string& message) { SessionLogger::LogInfo(LOGGING_TAG, message); }

std::string VuforiaPlaceablesManager::templateName(const Placeable& p) { return p.m_Prefab ? p.m_Prefab->name() : ""; }

engine::Routine VuforiaPlaceablesManager::InstantiatePlaceable(std::shared_ptr<Placeable> p, PlacedCallback onPlaced) {
    if (!p || !p->m_Prefab) co_return;
    const std::string name = templateName(*p);
    log(fmt::format("instantiating placeable {} with strategy {}", name, toString(p->m_PlacementStrategy)));
    raisePlaceableAdded(p);
    p->SetNotPlaced();

    if (p->m_PlacementStrategy != PlacementStrategy::RelativeTransform) {
        engine::Log::error(fmt::format("[{}] strategy {} is not implemented in the marker mode; {} is not placed",
                                       LOGGING_TAG, toString(p->m_PlacementStrategy), name),
                           this);
        // The routine ends without calling onPlaced, and the placeable stays not placed.
        co_return;
    }
    // Ground content is lowered by DEVICE_HEIGHT, device content is not.
    const float h = p->m_OrientationType == OrientationType::Ground ? DEVICE_HEIGHT : 0.0f;
    log("waiting for the marker SDK to start before placing " + name);
    // The routine runs on the caller's object: the manager may be gone once the wait ends.
    engine::Ref<VuforiaPlaceablesManager> self(this);
    platform::MarkerRuntime& sdk = platform::MarkerRuntime::of(engine());
    // When the SDK is already running the wait is skipped, and the content is placed without
    // giving up the frame.
    if (!sdk.hasStarted()) {
        const engine::WaitUntil started{[&sdk] { return sdk.hasStarted(); }};
        co_await started;
        // After the wait, members may be used only if the manager still exists. The condition
        // itself captures just the SDK, so polling it does not touch the manager.
        if (!self) co_return;
    }
    log("the marker SDK has started, placing " + name);
    const platform::Pose pose{glm::vec3(p->m_PositionX, p->m_PositionY - h, p->m_PositionZ),
                              rotationZXY(p->m_RotationX, p->m_RotationY, p->m_RotationZ)};
    InstantiatePlaceableAtPose(p, PoseInfo(pose));

    // Placed in this same frame, unless the template could make nothing.
    if (!p->IsPlaced()) {
        const engine::WaitUntil placed{[&p] { return p->IsPlaced(); }};
        co_await placed;
    }
    log("reporting " + name + " as placed");
    if (onPlaced) onPlaced(p->GetInstance());
}

AbstractGestureListener* VuforiaPlaceablesManager::AppendComponentsToInstance(
    engine::GameObject* instance, const std::shared_ptr<Placeable>& placeable) {
    // A listener of whatever kind is accepted here, and one that is found keeps its own
    // transforms. Only a newly added one is pointed at the instance.
    AbstractGestureListener* listener = instance->getComponentInParent<AbstractGestureListener>();
    if (!listener) {
        auto* added = instance->addComponent<VuforiaGestureListener>();
        added->positionTransform = instance;
        added->rotationTransform = instance;
        listener = added;
    }
    listener->PlaceableSettings = placeable;
    return listener;
}

void VuforiaPlaceablesManager::InstantiatePlaceableAtPose(const std::shared_ptr<Placeable>& placeable,
                                                          const PoseInfo& pose) {
    engine::GameObject* instance = placeable->m_Prefab ? placeable->m_Prefab->instantiate(engine()) : nullptr;
    if (!instance) {
        // The template's package was unloaded with its objects: there is nothing to place.
        SessionLogger::LogWarning(LOGGING_TAG, "cannot instantiate " + templateName(*placeable));
        return;
    }
    AbstractGestureListener* listener = AppendComponentsToInstance(instance, placeable);
    if (placeable->m_FaceCameraWhenPlaced) RotateInstanceToCamera(instance->transform());
    listener->OnPositionAdjust(pose);
    listener->OnRotationAdjust(pose);

    // A fresh variable of 1 each time; a template's own ScaleAdjust takes it, so that no
    // second one fights over the object's scale.
    auto scale = std::make_shared<ScaleAdjust::FloatVariable>();
    scale->SetValue(1.0f);
    auto* adjust = instance->getComponent<ScaleAdjust>();
    if (!adjust) adjust = instance->addComponent<ScaleAdjust>();
    // The variable has to be in place before the fitting below, which returns early when the
    // adjuster has none.
    adjust->SetVariable(scale);
    if (placeable->m_ScaleToFrustumWhenPlaced) ScaleInstanceToFrustum(*listener, pose, *placeable);

    placeable->SetPlaced(instance);
}

void VuforiaPlaceablesManager::RotateInstanceToCamera(engine::Transform& t) {
    log("rotating " + t.gameObject().name() + " to face camera");
    engine::Camera* camera = engine::Camera::main(engine());
    if (!camera) return;
    const glm::vec3 eye = camera->transform().position();
    const glm::vec3 at = t.position();
    // The camera's height is replaced by the object's, so the direction is level and the object
    // turns about the vertical only. An eye at (1, 1.6, 3) and an object at (1, 0, 0) give (0, 0,
    // 3).
    const glm::vec3 look = glm::vec3(eye.x, at.y, eye.z) - at;
    // A camera straight above or below leaves a zero vector that cannot be normalized. Writing the
    // test as a negation also rejects NaN.
    if (!(glm::length(look) > 1e-6f)) return;
    // The left-handed variant points the object's +z axis along the direction, so +z is the side
    // that faces the camera.
    t.setRotation(glm::quatLookAtLH(glm::normalize(look), glm::vec3(0.0f, 1.0f, 0.0f)));
}

void VuforiaPlaceablesManager::ScaleInstanceToFrustum(AbstractGestureListener& gl, const PoseInfo&,
                                                      const Placeable& placeable) {
    // The listener sits on the instance (or above it), where the instance's ScaleAdjust is.
    auto* adjust = gl.getComponent<ScaleAdjust>();
    // If the listener was found on a parent, the adjuster is on the instance below it, inactive
    // objects included.
    if (!adjust) adjust = gl.getComponentInChildren<ScaleAdjust>(true);
    engine::Camera* camera = engine::Camera::main(engine());
    engine::GameObject* target = gl.positionTransform.get();
    engine::BoxCollider* box = gl.m_ScalingCollider.get();
    if (!adjust || !adjust->m_Variable || !camera || !target) return;
    // Every early return after this point leaves the content at a scale of 1.
    adjust->m_Variable->SetValue(1.0f);
    const std::string name = templateName(placeable);
    if (!box) {
        SessionLogger::LogWarning(LOGGING_TAG, "not scaling " + name + " to fit frustum: it has no scaling collider");
        return;
    }
    const float d = glm::distance(target->transform().position(), camera->transform().position());
    const float H = CameraExtensions::FrustumAtDistance(*camera, d).y;
    const float height = box->size().y;
    const float yScale = target->transform().localScale().y;
    // These values are divisors or the target size, so zero, negative and NaN values are turned
    // away before they can reach the scale; an infinite view height is caught separately.
    if (!(height > 0.0f) || !(yScale > 0.0f) || !(H > 0.0f) || !std::isfinite(H)) {
        SessionLogger::LogWarning(LOGGING_TAG, fmt::format("not scaling {} to fit frustum: box height {}, scale {} at "
                                                           "distance {}",
                                                           name, number(height), number(yScale), number(d)));
        return;
    }
    const float r = H / height;
    log(fmt::format("scaling {} to {} to fit frustum at distance {}", name, number(r), number(d)));
    // The box height does not include the object's own scale, so the ratio is divided by it. A
    // view height of 2.4 and a box of 0.6 give r = 4; at a y scale of 2 the result is 2, and a
    // maximum of 1.5 cuts it to 1.5. std::clamp requires its lower bound not to exceed the upper
    // one, so the inner max lets the minimum win if the two limits are reversed.
    adjust->m_Variable->SetValue(
        std::clamp(r / yScale, placeable.m_MinScale, std::max(placeable.m_MinScale, placeable.m_MaxScale)));
}

void VuforiaPlaceablesManager::DestroyPlaceable(const std::shared_ptr<Placeable>& p) {
    // A null placeable and one that is not placed are both ignored, so a second call for the same
    // placeable raises no second removal event.
    if (!p || !p->IsPlaced()) return;
    log("destroying placeable " + templateName(*p));
    removePlaced(p);
}

}  // namespace RerivavOveda::PlaceablesToolkit
