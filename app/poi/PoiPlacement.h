#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
class ContentPackage;
class GameObject;
class ObjectTemplate;
class RawImage;
class RenderTexture;
class VideoPlayer;
}  // namespace engine

namespace Generics::Events {
class GameEvent;
}
namespace RerivavOveda::Utilities::SOArchitecture::Events {
class GameEvent;
}
namespace RerivavOveda::PlaceablesToolkit {
class ARKitCoachingOverlay;
class AbstractGestureListener;
class IPlaceablesManager;
class Placeable;
}  // namespace RerivavOveda::PlaceablesToolkit

class QuonContainer;
class RouteObject;
class Routepoi;

// The controller of the AR camera scene for the selected POI: it places the POI's 3D content
// package or its world-space video screen in the direction and at the distance of the POI's
// trackable (through the placeables manager AREnabler chose), plays the POI's audio,
// prepares its final video, guides with two arrows towards content out of view, reports
// tracking found and lost, handles the selfie POI at the end of a treasure hunt, marks the
// POI found and leaves the scene.
//
// Beyond the usual flow: video POIs report their result like 3D ones (a video that cannot
// be prepared, or a template without a player, leaves the scene of an ordinary POI); a
// scene opened without a selected route or POI places nothing but can still be closed.
class PoiPlacement : public engine::ComponentOf<PoiPlacement> {
public:
    using ToolkitEvent = RerivavOveda::Utilities::SOArchitecture::Events::GameEvent;
    using ResultCallback = std::function<void(bool)>;

    static constexpr std::string_view LOGGING_TAG = "VisualAssetPlacement";
    static constexpr std::string_view TYPE_3D = "3d_model";
    static constexpr std::string_view TYPE_VIDEO = "video";
    static constexpr std::string_view PREFAB_PARENT = "PrefabParent";
    static constexpr std::string_view INSTANTIATE_TAG = "Instantiate";
    static constexpr std::string_view VIDEO_PLANE = "VideoPlane";
    static constexpr std::string_view QUAD = "Quad";
    static constexpr std::string_view WORLD_SPACE_VIDEO_TAG = "WorldSpaceVideo";
    static constexpr std::string_view SCREENSHOT_FILE = "screenshot.png";
    static constexpr std::string_view SCREENSHOT_TEMPORARY = "screenshot.png.part";
    static constexpr std::string_view SHARE_MIME_TYPE = "text/html";
    static constexpr std::string_view SHARE_CHOOSER_TITLE = "Select sharing app";
    static constexpr std::string_view POI_LOADED_EVENT = "POI_LOADED";

    std::shared_ptr<ToolkitEvent> m_OnStateLost;
    std::shared_ptr<ToolkitEvent> m_OnStateFound;
    engine::Ref<RerivavOveda::PlaceablesToolkit::ARKitCoachingOverlay> m_CoachingOverlay;
    std::shared_ptr<engine::ContentPackage> ab;
    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f;
    float m_MinVidHeight = 0.0f;
    float m_MaxVidHeight = 0.0f;
    float m_MinVidScale = 0.0f;
    float m_MaxVidScale = 0.0f;
    std::shared_ptr<QuonContainer> m_QuonContainer;
    std::shared_ptr<Generics::Events::GameEvent> m_OnPopEvent;
    engine::Ref<engine::AudioSource> m_AudioSource;
    engine::Ref<engine::VideoPlayer> m_CameraPlaneVideoPlayer;
    engine::Ref<engine::GameObject> m_CameraPlaneVideoCanvas;
    std::shared_ptr<engine::ObjectTemplate> m_WorldSpaceVideoPrefab;
    engine::Ref<engine::GameObject> m_SelfieOverlayButtons;
    engine::Ref<engine::GameObject> m_SelfieButton;
    engine::Ref<engine::RawImage> m_SelfieRawImage;
    engine::Ref<engine::RawImage> m_PhotoRawImage;
    engine::Ref<engine::GameObject> m_CloseButton;
    engine::Ref<engine::GameObject> m_ArrowGuidanceContainer;
    engine::Ref<engine::GameObject> m_LeftArrow;
    engine::Ref<engine::GameObject> m_RightArrow;
    // The route's own POI (the route is held below), so marking it found reaches the route.
    Routepoi* m_SelectedPOI = nullptr;
    bool final_video_present = false;
    bool final_video_loaded = false;
    bool initialized = false;
    std::shared_ptr<engine::RenderTexture> m_CameraRenderTexture;
    engine::Ref<engine::GameObject> m_Instance;
    engine::Ref<engine::VideoPlayer> m_WorldSpaceVideoPlayer;
    engine::Event<> m_OnInstantiated;

    // Starts the placement once; later calls do nothing.
    void InstantiateAR();
    void takeScreenshot();
    void shareScreenshot();
    void PoiFound();
    void PlayFinalVideo();
    void ExitScene();

    // The placement position for the POI: from the main camera, along the world's forward
    // axis turned by the compass's trackable angle, at the POI-to-trackable distance clamped
    // to [m_MinDistance, m_MaxDistance].
    glm::vec3 placementPosition(const Routepoi& poi) const;
    // The class name of a placeables manager without its namespaces; "none" for none.
    static std::string managerName(const RerivavOveda::PlaceablesToolkit::IPlaceablesManager* manager);
    // The result the POI's content reported (3D package or video); none until then.
    std::optional<bool> contentResult() const { return contentResult_; }
    // Whether the POI's audio loaded and plays; none until it was tried.
    std::optional<bool> audioResult() const { return audioResult_; }
    std::shared_ptr<RerivavOveda::PlaceablesToolkit::Placeable> placeable() const { return placeable_; }

    engine::Routine Initialize3D(Routepoi* poi, ResultCallback onResult);
    engine::Routine InitializeVideo(Routepoi* poi, ResultCallback onResult);
    void OnLoadCompleted(bool status);
    bool PrepareFinalVideo(Routepoi* poi, ResultCallback onPrepareResult);

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    engine::Routine Initialize();
    engine::Routine SelfiePreparation();
    engine::Routine Screenshot();
    engine::Routine PoiAudio(std::string url, bool loop);
    void InstantiatePrefab(const std::shared_ptr<engine::ObjectTemplate>& prefab, glm::vec3 position);
    void OnObjectInstantiated(engine::GameObject* instance);
    void OnVideoInstantiated(engine::GameObject* instance, const ResultCallback& onResult);
    void OnWorldVideoPrepared(engine::GameObject* instance, const ResultCallback& onResult);
    void AttachEvents(RerivavOveda::PlaceablesToolkit::AbstractGestureListener* listener);
    void StartArrows();
    void UpdateArrows();
    void HandleTaps();
    RerivavOveda::PlaceablesToolkit::IPlaceablesManager* manager() const;
    bool isTreasureHunt() const;
    bool isSelfiePoi() const { return m_SelectedPOI && isSelfie_; }

    std::shared_ptr<RouteObject> route_;
    bool isSelfie_ = false;
    bool arrowsRunning_ = false;
    std::optional<bool> contentResult_;
    std::optional<bool> audioResult_;
    std::shared_ptr<RerivavOveda::PlaceablesToolkit::Placeable> placeable_;
    // Run-time placeables of the 3D content (one per qualifying asset), kept alive with the scene.
    std::vector<std::shared_ptr<RerivavOveda::PlaceablesToolkit::Placeable>> placeables_;
};
