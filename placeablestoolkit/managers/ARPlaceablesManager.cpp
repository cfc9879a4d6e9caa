/*
 * Places content in an AR session by turning the placement strategy into a pose request and
 * building the instance when the pose arrives. InstantiatePlaceable issues the request and then
 * waits; the callbacks end in InstantiatePlaceableAtPose, which marks the placeable placed and so
 * lets the waiting routine report it. Centre-screen placement has a stage in between, where
 * preview poses move one shared silhouette until a tap turns its pose into the final one. Image
 * and relative placement can leave a lasting request behind that goes on adjusting the instance;
 * it holds the instance and the placeable, not the manager.
 */
#include "placeablestoolkit/managers/ARPlaceablesManager.h"

#include <algorithm>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineWaits.h"
#include "engine/physics/Primitives.h"
#include "engine/ui/MeshRenderer.h"
#include "engine/ui/Screen.h"
#include "placeablestoolkit/gestures/ARGestureManager.h"
#include "placeablestoolkit/imagetargets/ARImageTargetManager.h"
#include "placeablestoolkit/lifecycle/ARLifecycleManager.h"
#include "placeablestoolkit/listeners/ARGestureListener.h"
#include "placeablestoolkit/logging/SessionLogger.h"
#include "placeablestoolkit/scaling/ScaleAdjust.h"

namespace RerivavOveda::PlaceablesToolkit {

namespace {

// The screen's centre in whole pixels, as integer halves of its size.
glm::vec2 centreOf(const engine::Screen& screen) {
    // The division is done on integers before the cast, so an odd size rounds down: 1125 x 2436
    // gives (562, 1218), not (562.5, 1218).
    return {static_cast<float>(screen.width() / 2), static_cast<float>(screen.height() / 2)};
}

// Euler angles in degrees applied about z, then x, then y.
glm::quat rotationZXY(float x, float y, float z) {
    // A quaternion product acts from right to left, so z is applied first and y last. The order
    // matters: with x = 90 and y = 90 the +z axis first turns to -y and the y turn then leaves it
    // there, while y before x would end at +x.
    return glm::angleAxis(glm::radians(y), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(x), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(z), glm::vec3(0, 0, 1));
}

}  // namespace

ARPlaceablesManager::ARPlaceablesManager() {
    // Without a current engine the centre stays at (0, 0).
    if (engine::Engine* current = engine::Engine::current()) centerScreen = centreOf(engine::Screen::of(*current));
}

// The silhouette and the waiting list are left out on purpose: with a shared silhouette, two
// managers would move the same object and the first confirmation would destroy it for both.
ARPlaceablesManager::ARPlaceablesManager(const ARPlaceablesManager& other)
    : ComponentOf(other),
      m_LifecycleManager(other.m_LifecycleManager),
      m_ImageTargetManager(other.m_ImageTargetManager),
      m_ARAnchorManager(other.m_ARAnchorManager),
      m_GestureManager(other.m_GestureManager),
      m_SessionOrigin(other.m_SessionOrigin),
      centerScreen(other.centerScreen) {}

void ARPlaceablesManager::log(const std::string& message) { SessionLogger::LogInfo(LOGGING_TAG, message); }

std::string ARPlaceablesManager::templateName(const Placeable& p) { return p.m_Prefab ? p.m_Prefab->name() : ""; }

engine::Routine ARPlaceablesManager::InstantiatePlaceable(std::shared_ptr<Placeable> p, PlacedCallback onPlaced) {
    // Ends before any event is raised, and onPlaced is not called.
    if (!p || !p->m_Prefab) co_return;
    // The name is copied into the routine now because it is logged again after the wait, when the
    // template may have changed.
    const std::string name = templateName(*p);
    log(fmt::format("instantiating placeable {} with strategy {}", name, toString(p->m_PlacementStrategy)));
    // Must come before the wait below: a placeable still marked as placed from an earlier round
    // would end that wait at once and report the old instance.
    p->SetNotPlaced();
    raisePlaceableAdded(p);

    switch (p->m_PlacementStrategy) {
        case PlacementStrategy::TapOnPlane:
            if (ARGestureManager* gestures = m_GestureManager.get()) {
                gestures->RequestPoseForTap(
                    [this, p](const PoseInfo& pose) { InstantiatePlaceableAtPose(p, pose, false); },
                    SubscriptionType::OneShot, this);
            }
            break;
        case PlacementStrategy::CenterScreen:
            // A placeable requested twice is listed once, so ConfirmSilhouette renews a single
            // preview for it.
            if (std::find(m_Previews.begin(), m_Previews.end(), p) == m_Previews.end()) m_Previews.push_back(p);
            requestPreview(p);
            requestConfirmation(p);
            break;
        case PlacementStrategy::ImageTarget:
            if (ARImageTargetManager* images = m_ImageTargetManager.get()) {
                // The image manager is switched on before the request is made, and nothing in this
                // class switches it off again.
                images->setEnabled(true);
                auto found = [this, p](const platform::Pose& pose) { OnPoseForImage(p, pose); };
                // An image supplied at run time needs its texture and width as well as its name,
                // and that request is itself a routine that has to be started. An image already
                // known is requested by name in a plain call.
                if (p->m_ReferenceRuntimeImage) {
                    startRoutine(images->RequestPoseForRuntimeReferenceImage(
                        p->m_ReferenceImageTexture, p->m_ReferenceImageName, p->m_TargetWidth, found,
                        SubscriptionType::OneShot, this));
                } else {
                    images->RequestPoseForReferenceImage(p->m_ReferenceImageName, found, SubscriptionType::OneShot,
                                                         this);
                }
            }
            break;
        case PlacementStrategy::RelativeTransform:
            if (ARLifecycleManager* lifecycle = m_LifecycleManager.get()) {
                lifecycle->AwaitLifecycleState(
                    p->m_LifecycleTrigger, [this, p] { PlaceRelative(p); }, SubscriptionType::OneShot, this);
            }
            break;
    }

    // The routine runs on the caller's object, so it reads only the placeable from here on.
    const engine::WaitUntil placed{[&p] { return p->IsPlaced(); }};
    // The condition refers to p by reference, which holds because p is a by-value parameter and
    // lives in the routine's own frame as long as the wait does.
    co_await placed;
    // This still works when the manager is gone: log is static and name belongs to the routine.
    log("reporting " + name + " as placed");
    if (onPlaced) onPlaced(p->GetInstance());
}

void ARPlaceablesManager::requestPreview(const std::shared_ptr<Placeable>& placeable) {
    if (ARGestureManager* gestures = m_GestureManager.get()) {
        // The request is filed under centerScreen, and ConfirmSilhouette discards it by the same
        // value, so the field must not change while previews are in flight.
        gestures->RequestPoseForScreenPos(
            centerScreen, [this, placeable](const PoseInfo& pose) { OnPoseForScreenPos(pose, placeable); }, this);
    }
}

void ARPlaceablesManager::requestConfirmation(const std::shared_ptr<Placeable>& placeable) {
    if (ARGestureManager* gestures = m_GestureManager.get()) {
        // The tap's own pose is ignored. The tap is only a signal; the position comes from the
        // silhouette.
        gestures->RequestPoseForTap([this, placeable](const PoseInfo&) { ConfirmSilhouette(placeable); },
                                    SubscriptionType::OneShot, this);
    }
}

ARGestureListener* ARPlaceablesManager::AppendComponentsToInstance(engine::GameObject* instance,
                                                                   const std::shared_ptr<Placeable>& placeable) {
    // The cast gives null both when there is no listener and when it is of another kind, so one
    // test covers both. An AR listener that the template brought along keeps its own position and
    // rotation transforms; only the settings below are replaced.
    auto* listener = dynamic_cast<ARGestureListener*>(instance->getComponentInParent<AbstractGestureListener>());
    if (!listener) {
        // A listener of another kind stays beside the new one.
        listener = instance->addComponent<ARGestureListener>();
        listener->positionTransform = instance;
        listener->rotationTransform = instance;
    }
    listener->PlaceableSettings = placeable;
    listener->m_SessionOrigin = m_SessionOrigin;
    listener->m_ARAnchorManager = m_ARAnchorManager;
    listener->m_LifecycleManager = m_LifecycleManager;
    return listener;
}

void ARPlaceablesManager::InstantiatePlaceableAtPose(const std::shared_ptr<Placeable>& placeable, const PoseInfo& pose,
                                                     bool ignoreRotation) {
    // The template is checked again because a long wait may lie between the request and this pose.
    engine::GameObject* instance = placeable->m_Prefab ? placeable->m_Prefab->instantiate(engine()) : nullptr;
    if (!instance) {
        // The template's package was unloaded with its objects: there is nothing to place.
        SessionLogger::LogWarning(LOGGING_TAG, "cannot instantiate " + templateName(*placeable));
        return;
    }
    // The listener must have its session references before the first adjustment below, since from
    // then on it is the one that moves the instance.
    ARGestureListener* listener = AppendComponentsToInstance(instance, placeable);
    const std::string instanceName = instance->name();
    // The callback holds a copy of the name and calls a static log, so it depends on neither the
    // instance nor the manager.
    listener->OnTrackingStateChanged.addListener([instanceName](platform::TrackingState state) {
        log(fmt::format("placeable {} trackingstate changed to {}", instanceName, platform::toString(state)));
    });
    listener->OnPositionAdjust(pose);
    // Rotation is skipped for image targets whose placeable does not respect the pose's rotation;
    // the instance then keeps the one it was created with.
    if (!ignoreRotation) listener->OnRotationAdjust(pose);

    // A fresh variable each time, so that an earlier scaling is not carried over.
    auto scale = std::make_shared<ScaleAdjust::FloatVariable>();
    scale->SetValue(1.0f);
    auto* adjust = instance->getComponent<ScaleAdjust>();
    if (!adjust) adjust = instance->addComponent<ScaleAdjust>();
    adjust->SetVariable(scale);

    // This is the flag the waiting routine polls. The fitting and turning below belong to the same
    // call, so they are done before the routine looks again and hands out the instance.
    placeable->SetPlaced(instance);
    if (placeable->m_ScaleToFrustumWhenPlaced) listener->ScaleInstanceToFrustum();
    if (placeable->m_FaceCameraWhenPlaced) listener->RotateInstanceToCamera();
}

// Falls back to the shade whenever a template is absent or yields no object, because
// OnPoseForScreenPos uses the result without a null check.
engine::GameObject* ARPlaceablesManager::createSilhouette(const std::shared_ptr<Placeable>& placeable) {
    if (placeable->m_SilhouetteType == SilhouetteType::Prefab) {
        if (placeable->m_Silhouette) {
            if (engine::GameObject* silhouette = placeable->m_Silhouette->instantiate(engine())) {
                AppendComponentsToInstance(silhouette, placeable);
                return silhouette;
            }
        }
        // Without a template the preview would show nothing and could never be confirmed.
        SessionLogger::LogWarning(LOGGING_TAG,
                                  "no silhouette template for " + templateName(*placeable) + ", showing a shade");
    }
    return CreateQuad(placeable);
}

void ARPlaceablesManager::OnPoseForScreenPos(const PoseInfo& pose, const std::shared_ptr<Placeable>& placeable) {
    // The silhouette is built from whichever placeable gets the first pose. While it exists, poses
    // for other waiting placeables move this same object and do not replace it.
    if (!SilhouetteInstance) {
        log("instantiating silhouette for " + templateName(*placeable));
        SilhouetteInstance = createSilhouette(placeable);
    }
    auto* listener = SilhouetteInstance->getComponentInChildren<AbstractGestureListener>(true);
    if (!listener) return;
    // Set again at every pose, before the position changes, so that a moving preview does not get
    // anchored.
    listener->m_AnchorPaused = true;
    listener->OnPositionAdjust(pose);
    if (placeable->m_FaceCameraWhenPlaced) listener->RotateInstanceToCamera();
}

engine::GameObject* ARPlaceablesManager::CreateQuad(const std::shared_ptr<Placeable>& p) {
    engine::GameObject* root = engine().createGameObject(SILHOUETTE_NAME);
    engine::GameObject* quad = engine::Primitives::create(engine(), engine::PrimitiveType::Quad, &root->transform());
    if (auto* renderer = quad->getComponent<engine::MeshRenderer>()) renderer->setSharedMaterial(p->m_SilhouetteMaterial);
    // The depth goes into the quad's y scale because the quarter turn below carries local y onto
    // z. A width of 0.4 and a depth of 0.6 cover 0.4 along x and 0.6 along z.
    quad->transform().setLocalScale({p->m_SilhouetteShadeWidth, p->m_SilhouetteShadeDepth, 1.0f});
    // The quad faces -z; a quarter turn about x lays it flat, facing up.
    quad->transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    // The listener goes on the root, not on the quad: turning the root then leaves the quad's own
    // quarter turn intact and the shade stays flat.
    ARGestureListener* listener = AppendComponentsToInstance(root, p);
    listener->positionTransform = root;
    listener->rotationTransform = root;
    listener->Freeze();
    return root;
}

void ARPlaceablesManager::ConfirmSilhouette(const std::shared_ptr<Placeable>& placeable) {
    log("confirming silhouette for " + templateName(*placeable));
    engine::GameObject* silhouette = SilhouetteInstance.get();
    if (!silhouette) {
        // No preview yet: the tap places nothing and the next tap tries again.
        requestConfirmation(placeable);
        return;
    }
    const engine::Transform& at = silhouette->transform();
    // The silhouette's position and rotation are both taken over, including a turn towards the
    // camera made during the preview. They are read here, so the silhouette may be destroyed only
    // afterwards.
    InstantiatePlaceableAtPose(placeable, PoseInfo(platform::Pose{at.position(), at.rotation()}), false);
    if (engine::GameObject* instance = placeable->GetInstance()) {
        if (auto* listener = instance->getComponentInChildren<AbstractGestureListener>(true)) {
            // Anchoring was paused for the preview only; the placed content may be anchored.
            listener->m_AnchorPaused = false;
        }
    }
    engine().destroy(silhouette);
    // With the reference cleared, the next preview pose builds a silhouette from the settings of
    // the placeable it belongs to.
    SilhouetteInstance = nullptr;
    // Has to happen before the loop below, which would otherwise bring back the preview of the
    // placeable just placed. With A and B waiting, confirming A leaves only B to be requested
    // again; B's tap request is not touched by this.
    std::erase(m_Previews, placeable);
    if (ARGestureManager* gestures = m_GestureManager.get()) gestures->DiscardPoseForScreenPos(centerScreen);
    // That also dropped the previews of the other centre-screen placeables in flight.
    for (const auto& waiting : m_Previews) requestPreview(waiting);
}

void ARPlaceablesManager::OnPoseForImage(const std::shared_ptr<Placeable>& p, const platform::Pose& pose) {
    // The last argument is inverted: respecting the pose's rotation means not ignoring it.
    InstantiatePlaceableAtPose(p, PoseInfo(pose), !p->m_RespectPoseRotation);
    if (!p->m_UpdatePositionToTarget || !m_ImageTargetManager) return;
    // A Ref is captured instead of a pointer, so FollowImage can tell when the instance has been
    // destroyed.
    engine::Ref<engine::GameObject> instance(p->GetInstance());
    // The follow is kept while its instance lives (it would do nothing afterwards); it needs
    // nothing of the manager.
    m_ImageTargetManager->RequestPoseForReferenceImage(
        p->m_ReferenceImageName,
        [instance, p](const platform::Pose& updated) { FollowImage(instance, p, updated); },
        SubscriptionType::Persistent, instance.get());
}

void ARPlaceablesManager::FollowImage(const engine::Ref<engine::GameObject>& instance,
                                      const std::shared_ptr<Placeable>& p, const platform::Pose& updated) {
    engine::GameObject* object = instance.get();
    if (!object) return;
    auto* listener = object->getComponentInChildren<AbstractGestureListener>(true);
    if (!listener) return;
    listener->OnPositionAdjust(PoseInfo(updated));
    // The position goes through the listener, but the rotation is set directly on the object.
    if (p->m_RespectPoseRotation) object->transform().setRotation(updated.rotation);
}

void ARPlaceablesManager::PlaceRelative(const std::shared_ptr<Placeable>& p) {
    const bool ground = p->m_OrientationType == OrientationType::Ground;
    // The origin is taken to be at the device, so ground content is lowered by the assumed device
    // height: a y of 0.5 becomes 0.5 - 1.2 = -0.7. Device content keeps its y of 0.5.
    const float h = ground ? DEVICE_HEIGHT : 0.0f;
    const platform::Pose pose{glm::vec3(p->m_PositionX, p->m_PositionY - h, p->m_PositionZ),
                              rotationZXY(p->m_RotationX, p->m_RotationY, p->m_RotationZ)};
    InstantiatePlaceableAtPose(p, PoseInfo(pose), false);
    if (!p->m_Anchor || !m_GestureManager) return;
    engine::Ref<engine::GameObject> instance(p->GetInstance());
    // Persistent while its instance lives; for a gone instance it would do nothing.
    m_GestureManager->requestPoseForCoordinate(
        glm::vec3(p->m_PositionX, 0.0f, p->m_PositionZ),
        [instance, p](const PoseInfo& hit) { OnPlaneBelow(instance, p, hit); },
        ground ? RequestType::LowestPlane : RequestType::HighestPlane, SubscriptionType::Persistent, instance.get());
}

void ARPlaceablesManager::OnPlaneBelow(const engine::Ref<engine::GameObject>& instance,
                                       const std::shared_ptr<Placeable>& p, const PoseInfo& hit) {
    engine::GameObject* object = instance.get();
    if (!object) return;
    auto* listener = object->getComponentInChildren<AbstractGestureListener>(true);
    if (!listener) return;
    // Device content gets no height correction from the plane, just an anchor, and not even that
    // in the editor.
    if (p->m_OrientationType == OrientationType::Device) {
        auto* arListener = dynamic_cast<ARGestureListener*>(listener);
        if (arListener && !object->engine().application().isEditor()) arListener->AnchorTransformToPoseInfo(hit);
        return;
    }
    PoseInfo raised = hit;
    // The real plane replaces the assumed device height. With a y of 0.5 and a plane found at
    // -1.4, the content moves from -0.7 to -0.9.
    raised.pose.position += glm::vec3(0.0f, 1.0f, 0.0f) * p->m_PositionY;
    listener->OnPositionAdjust(raised);
}

void ARPlaceablesManager::DestroyPlaceable(const std::shared_ptr<Placeable>& p) {
    // A placement that is still waiting for its pose is not placed yet, so this call does not
    // cancel it.
    if (!p || !p->IsPlaced()) return;
    log("destroying placeable " + templateName(*p));
    removePlaced(p);
}

}  // namespace RerivavOveda::PlaceablesToolkit
