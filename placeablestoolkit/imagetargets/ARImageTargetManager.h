#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "placeablestoolkit/subscriptions/SubscriberTable.h"
#include "placeablestoolkit/subscriptions/SubscriptionType.h"
#include "platform/ar/ARSession.h"
#include "platform/ar/ARTrackedImageManager.h"
#include "platform/ar/Pose.h"

namespace engine {
class Texture;
}

namespace RerivavOveda::PlaceablesToolkit {

// Answers requests for the pose of a named printed image when the camera sees it fully
// tracked: once, or every time. Images come from the app's built-in library or from
// pictures added at run time; the first run-time picture switches, once and for good, from
// the built-in detector to one with a run-time library, and every later picture is added to
// that same library (requests that come while the switch runs wait for it).
class ARImageTargetManager : public engine::ComponentOf<ARImageTargetManager> {
public:
    static constexpr std::string_view LOGGING_TAG = "ImageTargetManager";
    static constexpr int MAX_MOVING_IMAGES = 10;

    using PoseCallback = std::function<void(const platform::Pose&)>;

    engine::Ref<platform::ARSession> m_ARSession;
    engine::Ref<platform::ARTrackedImageManager> m_ARTrackedImageManager;
    float m_DebugDistance = 1.0f;

    // A callback that names its owner is dropped once the owner is destroyed.
    void RequestPoseForReferenceImage(const std::string& name, PoseCallback onPose, SubscriptionType type,
                                      engine::Object* owner = nullptr);
    // A routine for the caller to run. Ends without registering the request when the device
    // cannot track run-time images or the picture cannot be added (an error names it).
    engine::Routine RequestPoseForRuntimeReferenceImage(std::shared_ptr<const engine::Texture> tex, std::string name,
                                                        float width, PoseCallback onPose, SubscriptionType type,
                                                        engine::Object* owner = nullptr);

    platform::ARTrackedImageManager* runtimeImageManager() const { return m_RuntimeImageManager.get(); }
    const std::shared_ptr<platform::MutableRuntimeReferenceImageLibrary>& runtimeLibrary() const { return m_Library; }
    std::size_t requestCount() const { return m_ReferenceImageSubscriptions.size(); }

protected:
    void awake() override;
    void onDestroy() override;

private:
    using Subscriptions = SubscriberTable<std::string, const platform::Pose&>;

    void listenTo(platform::ARTrackedImageManager& manager);
    void onImagesChanged(const platform::ARTrackedImagesChangedEventArgs& changes);
    engine::Routine switchToRuntimeDetector();
    engine::Routine simulatedImage();
    static void log(const std::string& message);

    Subscriptions m_ReferenceImageSubscriptions;
    std::shared_ptr<platform::MutableRuntimeReferenceImageLibrary> m_Library;
    engine::Ref<platform::ARTrackedImageManager> m_RuntimeImageManager;
    bool switching_ = false;
    struct Listening {
        engine::Ref<platform::ARTrackedImageManager> manager;
        engine::ListenerId id = 0;
    };
    std::vector<Listening> listening_;
};

}  // namespace RerivavOveda::PlaceablesToolkit
