#include "app/scenes/ARFoundationScene.h"

#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "app/poi/AREnabler.h"
#include "app/poi/PoiPlacement.h"
#include "app/poi/VuforiaController.h"
#include "app/scenes/ContentComponents.h"
#include "app/scenes/RootScene.h"
#include "app/scenes/SceneAssets.h"
#include "app/scenes/UiElements.h"
#include "app/shared/GameEvent.h"
#include "app/shared/GameEventListener.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoPlayer.h"
#include "engine/packages/ObjectTemplate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RawImage.h"
#include "placeablestoolkit/lifecycle/ARKitCoachingOverlay.h"
#include "placeablestoolkit/managers/ARPlaceablesManager.h"
#include "placeablestoolkit/managers/VuforiaPlaceablesManager.h"
#include "placeablestoolkit/setup/ARSceneSetup.h"
#include "platform/marker/MarkerBehaviour.h"
#include "utilities/GameEvent.h"

namespace {

using Generics::Events::GameEvent;
using ToolkitEvent = RerivavOveda::Utilities::SOArchitecture::Events::GameEvent;

// The video screen POIs place in the world: a root tagged "WorldSpaceVideo" with the
// collider a tap hits, its first child the screen (a plane turned upright, so its z scale is
// the picture's height) with the player, and a "Quad" poster in front. The player plays on
// awake, as the authored screen does, so an ordinary POI's video runs once it is prepared.
std::shared_ptr<engine::ObjectTemplate> worldSpaceVideo() {
    engine::NodeTemplate root;
    root.name = "WorldSpaceVideo";
    root.tag = std::string(PoiPlacement::WORLD_SPACE_VIDEO_TAG);
    root.components.push_back({std::string(ContentComponents::BOX_COLLIDER), R"({"size": [1.6, 0.9, 0.05]})"});
    engine::NodeTemplate screen;
    screen.name = "Screen";
    screen.rotation = {-90.0f, 0.0f, 0.0f};
    screen.scale = {1.6f, 1.0f, 1.6f};
    screen.components.push_back({std::string(ContentComponents::VIDEO_PLAYER), R"({"playOnAwake": true})"});
    engine::NodeTemplate quad;
    quad.name = std::string(PoiPlacement::QUAD);
    quad.position = {0.0f, 0.0f, -0.01f};
    quad.scale = {1.6f, 0.9f, 1.0f};
    root.children = {screen, quad};
    return std::make_shared<engine::ObjectTemplate>("WorldSpaceVideo", std::move(root), std::string(), std::weak_ptr<engine::ObjectTemplate::Instances>());
}

engine::Button* button(engine::Engine& engine, std::string_view name, engine::GameObject* parent, std::string caption,
                       engine::Ref<PoiPlacement> placement, void (PoiPlacement::*action)()) {
    engine::Button* made = UiElements::button(engine, name, parent, std::move(caption));
    made->onClick.addPersistentListener([placement, action] {
        if (placement) (placement.get()->*action)();
    });
    return made;
}

// The POI's screen over the camera picture: close button, guidance arrows, the selfie frame,
// button and photo with its share and done buttons, and the full-screen final video.
void poiInterface(engine::Engine& engine, PoiPlacement& placement) {
    const engine::Ref<PoiPlacement> bound(&placement);
    engine::GameObject* canvas = UiElements::canvas(engine, "PoiCanvas", 10);

    engine::GameObject* finalVideo = UiElements::stretched(engine, "FinalVideoPanel", canvas);
    engine::RawImage* picture = UiElements::rawImage(engine, "FinalVideo", finalVideo);
    placement.m_CameraPlaneVideoCanvas = picture->gameObject();
    finalVideo->setActive(false);

    // The frame is laid out landscape (the placement sizes it screen height by width) and
    // turned upright, so its picture covers the portrait screen.
    engine::RawImage* frame = UiElements::rawImage(engine, "SelfieFrame", canvas);
    frame->transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    frame->gameObject()->setActive(false);
    placement.m_SelfieRawImage = frame;

    engine::GameObject* photoPanel = UiElements::stretched(engine, "PhotoPanel", canvas);
    placement.m_PhotoRawImage = UiElements::rawImage(engine, "Photo", photoPanel);
    photoPanel->setActive(false);

    engine::GameObject* selfieButton = button(engine, "SelfieButton", canvas, "Maak een selfie", bound, &PoiPlacement::takeScreenshot)->gameObject();
    selfieButton->setActive(false);
    placement.m_SelfieButton = selfieButton;
    engine::GameObject* overlayButtons = UiElements::element(engine, "SelfieOverlayButtons", canvas);
    button(engine, "ShareButton", overlayButtons, "Delen", bound, &PoiPlacement::shareScreenshot);
    button(engine, "DoneButton", overlayButtons, "Klaar", bound, &PoiPlacement::PoiFound);
    overlayButtons->setActive(false);
    placement.m_SelfieOverlayButtons = overlayButtons;

    engine::GameObject* arrows = UiElements::element(engine, "ArrowGuidance", canvas);
    placement.m_LeftArrow = UiElements::rawImage(engine, "LeftArrow", arrows)->gameObject();
    placement.m_RightArrow = UiElements::rawImage(engine, "RightArrow", arrows)->gameObject();
    arrows->setActive(false);
    placement.m_ArrowGuidanceContainer = arrows;

    engine::GameObject* close = button(engine, "CloseButton", canvas, "Sluiten", bound, &PoiPlacement::ExitScene)->gameObject();
    close->setActive(false);
    placement.m_CloseButton = close;
}

}  // namespace

void ARFoundationScene::registerWith(engine::SceneManager& scenes) {
    ContentComponents::registerAll();
    scenes.registerBuilder(std::string(NAME), &ARFoundationScene::build);
}

void ARFoundationScene::build(engine::Scene&) {
    using namespace RerivavOveda::PlaceablesToolkit;
    // Builders run in the engine that loads the scene; its objects go to the scene being built.
    engine::Engine& engine = *engine::Engine::current();
    ContentComponents::registerAll();
    auto batch = engine.beginAwakeBatch();

    // The plane-based set-up stays off until AREnabler starts that mode.
    engine::GameObject* foundation = engine.createGameObject(std::string(FOUNDATION));
    foundation->setActive(false);
    ARSceneSetup setup = ARSceneSetup::build(engine, &foundation->transform());
    auto* overlay = setup.origin->gameObject()->addComponent<ARKitCoachingOverlay>();

    // The marker SDK's camera set-up, off until AREnabler starts that mode; its behaviour is
    // enabled once the SDK's runtime is initialised.
    engine::GameObject* vuforia = engine.createGameObject(std::string(VUFORIA));
    engine::GameObject* markerCamera = engine.createGameObject("ARCamera", &vuforia->transform());
    markerCamera->setTag(engine::Camera::MAIN_CAMERA_TAG);
    markerCamera->addComponent<engine::Camera>()->setNearClipPlane(0.05f);
    auto* behaviour = markerCamera->addComponent<platform::MarkerBehaviour>();
    behaviour->setEnabled(false);
    // The marker mode's placeables manager: relative content once the SDK runs.
    auto* markerManager = vuforia->addComponent<RerivavOveda::PlaceablesToolkit::VuforiaPlaceablesManager>();
    vuforia->setActive(false);

    engine::GameObject* placementObject = engine.createGameObject(std::string(PLACEMENT));
    auto* placement = placementObject->addComponent<PoiPlacement>();
    placement->m_OnStateLost = SceneAssets::shared<ToolkitEvent>(engine, STATE_LOST_EVENT);
    placement->m_OnStateFound = SceneAssets::shared<ToolkitEvent>(engine, STATE_FOUND_EVENT);
    placement->m_CoachingOverlay = overlay;
    placement->m_MinDistance = MIN_DISTANCE;
    placement->m_MaxDistance = MAX_DISTANCE;
    placement->m_MinVidHeight = MIN_VIDEO_HEIGHT;
    placement->m_MaxVidHeight = MAX_VIDEO_HEIGHT;
    placement->m_MinVidScale = MIN_VIDEO_SCALE;
    placement->m_MaxVidScale = MAX_VIDEO_SCALE;
    placement->m_QuonContainer = SceneAssets::shared<QuonContainer>(engine, RootScene::CONTAINER);
    placement->m_OnPopEvent = SceneAssets::shared<GameEvent>(engine, RootScene::POP_EVENT);
    auto* audio = placementObject->addComponent<engine::AudioSource>();
    audio->playOnAwake = false;
    placement->m_AudioSource = audio;
    // The final video's player stays awake beside the placement while its picture is hidden.
    auto* finalPlayer = engine.createGameObject("FinalVideoPlayer", &placementObject->transform())->addComponent<engine::VideoPlayer>();
    finalPlayer->setPlayOnAwake(false);
    finalPlayer->setEnabled(false);
    placement->m_CameraPlaneVideoPlayer = finalPlayer;
    placement->m_WorldSpaceVideoPrefab = worldSpaceVideo();
    poiInterface(engine, *placement);

    engine::GameObject* enablerObject = engine.createGameObject(std::string(ENABLER));
    auto* enabler = enablerObject->addComponent<AREnabler>();
    enabler->m_Foundation = foundation;
    enabler->m_Vuforia = vuforia;
    enabler->m_Overlay = overlay;
    enabler->m_VuforiaBehaviour = behaviour;
    enabler->m_VuforiaTrigger = SceneAssets::shared<GameEvent>(engine, VUFORIA_TRIGGER_EVENT);
    enabler->m_Session = setup.session;
    enabler->m_Placement = placement;
    enabler->m_SceneLoadedEvent = SceneAssets::shared<GameEvent>(engine, RootScene::AR_SCENE_LOADED_EVENT);
    enabler->m_ARManager = setup.placeables;
    enabler->m_VuforiaManager = markerManager;

    // In the marker mode the placement starts once the marker SDK runs.
    vuforia->addComponent<VuforiaController>()->placement = placement;

    // The placement starts when the AR technology has been started.
    const engine::Ref<PoiPlacement> bound(placement);
    auto* listener = placementObject->addComponent<Generics::Events::GameEventListener>();
    listener->Event = enabler->m_SceneLoadedEvent;
    listener->Response.addPersistentListener([bound] {
        if (bound) bound->InstantiateAR();
    });
}
