/*
 * Registers the content components and then passes the scene manager to each scene class, which
 * adds its own builder.
 */
#include "app/scenes/SceneRegistry.h"

#include "app/scenes/ARFoundationScene.h"
#include "app/scenes/BootScene.h"
#include "app/scenes/ContentComponents.h"
#include "app/scenes/EventsScene.h"
#include "app/scenes/LoadingScene.h"
#include "app/scenes/LoginScene.h"
#include "app/scenes/PanoramaScene.h"
#include "app/scenes/RootScene.h"
#include "app/scenes/TutorialScene.h"
#include "app/scenes/ZoomableMapScene.h"

void SceneRegistry::registerAll(engine::SceneManager& scenes) {
    // Comes before the scenes, so the components are registered by the time a builder can run. A
    // new screen needs its own registerWith call below.
    ContentComponents::registerAll();
    RootScene::registerWith(scenes);
    BootScene::registerWith(scenes);
    LoadingScene::registerWith(scenes);
    ZoomableMapScene::registerWith(scenes);
    ARFoundationScene::registerWith(scenes);
    LoginScene::registerWith(scenes);
    EventsScene::registerWith(scenes);
    TutorialScene::registerWith(scenes);
    PanoramaScene::registerWith(scenes);
}
