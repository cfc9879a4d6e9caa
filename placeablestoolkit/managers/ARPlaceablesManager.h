#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "placeablestoolkit/gestures/PoseInfo.h"
#include "placeablestoolkit/managers/AbstractPlaceablesManager.h"
#include "platform/ar/ARAnchorManager.h"
#include "platform/ar/ARSessionOrigin.h"
#include "platform/ar/Pose.h"

namespace engine {
class GameObject;
}

namespace RerivavOveda::PlaceablesToolkit {

class ARGestureListener;
class ARGestureManager;
class ARImageTargetManager;
class ARLifecycleManager;

// Places content with the AR session framework. Each strategy waits for its own pose: a
// tap on a plane, a tap confirming the preview silhouette that follows the plane under the
// screen's centre, a recognised image, or a fixed offset from the session's origin once the
// lifecycle reaches a state. The instance gets an AR gesture listener (anchoring, drag and
// turn), a fresh scale variable of 1, and is optionally fitted to the view and turned to
// the camera. Only one silhouette exists at a time, shared by the centre-screen placeables
// in flight; each confirming tap places one of them.
class ARPlaceablesManager : public engine::ComponentOf<ARPlaceablesManager, AbstractPlaceablesManager> {
public:
    static constexpr std::string_view LOGGING_TAG = "ARPlaceablesManager";
    // The device's height above the ground until a plane below says otherwise.
    static constexpr float DEVICE_HEIGHT = 1.2f;
    static constexpr const char* SILHOUETTE_NAME = "Silhouette";

    // Takes the centre of the current engine's screen (integer halves), once.
    ARPlaceablesManager();
    // A copy has the references and the centre, no silhouette and nothing in flight.
    ARPlaceablesManager(const ARPlaceablesManager& other);

    engine::Ref<ARLifecycleManager> m_LifecycleManager;
    engine::Ref<ARImageTargetManager> m_ImageTargetManager;
    engine::Ref<platform::ARAnchorManager> m_ARAnchorManager;
    engine::Ref<ARGestureManager> m_GestureManager;
    engine::Ref<platform::ARSessionOrigin> m_SessionOrigin;
    glm::vec2 centerScreen{0.0f};
    engine::Ref<engine::GameObject> SilhouetteInstance;

    void DestroyPlaceable(const std::shared_ptr<Placeable>& p) override;
    engine::Routine InstantiatePlaceable(std::shared_ptr<Placeable> p, PlacedCallback onPlaced) override;

    // Creates and equips the instance at the pose and marks the placeable placed.
    void InstantiatePlaceableAtPose(const std::shared_ptr<Placeable>& placeable, const PoseInfo& pose,
                                    bool ignoreRotation);
    // The AR listener on the instance or a parent, else a new one on the instance (beside a
    // listener of another kind) moving and turning the instance; set up for the placeable.
    ARGestureListener* AppendComponentsToInstance(engine::GameObject* instance,
                                                  const std::shared_ptr<Placeable>& placeable);
    // The preview: shows the silhouette at the pose (never anchored).
    void OnPoseForScreenPos(const PoseInfo& pose, const std::shared_ptr<Placeable>& placeable);
    // The flat, frozen "Silhouette" rectangle of a Shade preview.
    engine::GameObject* CreateQuad(const std::shared_ptr<Placeable>& p);
    // The confirming tap: places the content where the silhouette stands. Before any
    // silhouette has been shown nothing is placed and a new tap request waits.
    void ConfirmSilhouette(const std::shared_ptr<Placeable>& placeable);
    void OnPoseForImage(const std::shared_ptr<Placeable>& p, const platform::Pose& pose);
    void PlaceRelative(const std::shared_ptr<Placeable>& p);

    // The centre-screen placeables waiting for their confirmation (for tests and tools).
    std::size_t previewsWaiting() const { return m_Previews.size(); }

private:
    void requestPreview(const std::shared_ptr<Placeable>& placeable);
    void requestConfirmation(const std::shared_ptr<Placeable>& placeable);
    static void FollowImage(const engine::Ref<engine::GameObject>& instance, const std::shared_ptr<Placeable>& p,
                            const platform::Pose& updated);
    static void OnPlaneBelow(const engine::Ref<engine::GameObject>& instance, const std::shared_ptr<Placeable>& p,
                             const PoseInfo& hit);
    engine::GameObject* createSilhouette(const std::shared_ptr<Placeable>& placeable);
    static std::string templateName(const Placeable& p);
    static void log(const std::string& message);

    std::vector<std::shared_ptr<Placeable>> m_Previews;
};

}  // namespace RerivavOveda::PlaceablesToolkit
