#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "placeablestoolkit/gestures/PoseInfo.h"
#include "placeablestoolkit/managers/AbstractPlaceablesManager.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace RerivavOveda::PlaceablesToolkit {

class AbstractGestureListener;

// Places content in the marker-based compatibility mode, where no plane-detecting session
// runs. Only RelativeTransform is supported: once the marker SDK has started, the content
// is put at the placeable's offset from the world origin (the lifecycle trigger is not
// used), without planes or anchors. Other strategies end with a logged error and place
// nothing; a placeable without template ends at once, as with the AR manager.
class VuforiaPlaceablesManager : public engine::ComponentOf<VuforiaPlaceablesManager, AbstractPlaceablesManager> {
public:
    static constexpr std::string_view LOGGING_TAG = "VuforiaPlaceablesManager";
    // The device's height above the ground, which a Ground offset is measured from.
    static constexpr float DEVICE_HEIGHT = 1.2f;

    void DestroyPlaceable(const std::shared_ptr<Placeable>& p) override;
    engine::Routine InstantiatePlaceable(std::shared_ptr<Placeable> p, PlacedCallback onPlaced) override;

    // Creates and equips the instance, turns it to the camera when asked (before the pose,
    // whose rotation is always taken over), gives it a scale variable, fits it to the view
    // when asked and marks the placeable placed.
    void InstantiatePlaceableAtPose(const std::shared_ptr<Placeable>& placeable, const PoseInfo& pose);
    // Any gesture listener on the instance or a parent, else a new marker listener moving and
    // turning the instance; set up for the placeable. It never anchors.
    AbstractGestureListener* AppendComponentsToInstance(engine::GameObject* instance,
                                                        const std::shared_ptr<Placeable>& placeable);
    // Turns t's forward axis towards the camera, about the vertical only; with the camera
    // straight above t there is no direction and t stays as it is.
    void RotateInstanceToCamera(engine::Transform& t);
    // Fits the listener's scaling box to the whole height of the view at its distance: the
    // scale variable becomes (view height / box height) / local y scale, clamped to the
    // placeable's bounds. No box, a box height or scale of 0 or the camera at the object
    // leave the variable at 1 (logged).
    void ScaleInstanceToFrustum(AbstractGestureListener& gl, const PoseInfo& p, const Placeable& placeable);

private:
    static std::string templateName(const Placeable& p);
    static void log(const std::string& message);
};

}  // namespace RerivavOveda::PlaceablesToolkit
