/*
 * Registers the panorama scene's builder and, when the scene is built, creates its objects and
 * wires them to the controller on the sphere. The controller comes last because its fields point
 * at the video image, player and debug panel made before it. Its container and pop event are
 * fetched under the root scene's names, so both scenes work with the same objects.
 */
#include "app/scenes/PanoramaScene.h"

#include <memory>
#include <string>

#include "app/poi/PanoramicSphereController.h"
#include "app/poi/VideoStateController.h"
#include "app/scenes/RootScene.h"
#include "app/scenes/SceneAssets.h"
#include "app/scenes/UiElements.h"
#include "app/shared/GameEvent.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoPlayer.h"
#include "engine/physics/Primitives.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MeshRenderer.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"

void PanoramaScene::registerWith(engine::SceneManager& scenes) {
    scenes.registerBuilder(std::string(NAME), &PanoramaScene::build);
}

void PanoramaScene::build(engine::Scene&) {
    engine::Engine& engine = *engine::Engine::current();
    // Kept in a named local so that it lasts until the function returns, past the controller
    // fields that are assigned only after addComponent.
    auto batch = engine.beginAwakeBatch();

    engine::GameObject* camera = engine.createGameObject("PanoramaCamera");
    camera->setTag("MainCamera");
    camera->addComponent<engine::Camera>();

    // How the picture is projected onto the inside belongs to the sphere's shader.
    engine::GameObject* sphere = engine::Primitives::create(engine, engine::PrimitiveType::Sphere, nullptr, std::string(SPHERE));
    // The scale is a diameter: RADIUS 50 gives 100 on each axis, hence a sphere reaching 50 units
    // from the camera.
    sphere->transform().setLocalScale({2.0f * RADIUS, 2.0f * RADIUS, 2.0f * RADIUS});
    sphere->getComponent<engine::MeshRenderer>()->setSharedMaterial(std::make_shared<engine::Material>("Unlit/Texture"));
    auto* sound = sphere->addComponent<engine::AudioSource>();
    sound->playOnAwake = false;

    engine::GameObject* playerObject = engine.createGameObject(std::string(VIDEO_PLAYER));
    auto* player = playerObject->addComponent<engine::VideoPlayer>();
    player->setPlayOnAwake(false);
    player->setRenderMode(engine::VideoPlayer::RenderMode::RenderTexture);

    engine::GameObject* videoCanvas = UiElements::canvas(engine, VIDEO_CANVAS, 50);
    engine::RawImage* videoImage = UiElements::rawImage(engine, VIDEO_IMAGE, videoCanvas);
    videoImage->gameObject()->addComponent<VideoStateController>();

    // Order 60 against the video canvas's 50 keeps the debug panel above a playing video.
    engine::GameObject* debugCanvas = UiElements::canvas(engine, "DebugCanvas", 60);
    engine::GameObject* debugPanel = UiElements::element(engine, DEBUG_PANEL, debugCanvas);
    UiElements::label(engine, "Title", debugPanel, "Testaccount: tik om de POI te vinden");
    debugPanel->setActive(false);

    auto* controller = sphere->addComponent<PanoramicSphereController>();
    controller->container = SceneAssets::shared<QuonContainer>(engine, RootScene::CONTAINER);
    controller->onPop = SceneAssets::shared<Generics::Events::GameEvent>(engine, RootScene::POP_EVENT);
    // This is the image object inside the canvas, not the canvas, so switching it off leaves the
    // canvas itself active.
    controller->videoCanvas = videoImage->gameObject();
    controller->cameraPlaneVideoPlayer = player;
    controller->debugPanel = debugPanel;
}
