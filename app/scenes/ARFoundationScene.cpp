#include "app/scenes/ARFoundationScene.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "placeablestoolkit/setup/ARSceneSetup.h"

void ARFoundationScene::registerWith(engine::SceneManager& scenes) {
    scenes.registerBuilder(std::string(NAME), &ARFoundationScene::build);
}

void ARFoundationScene::build(engine::Scene&) {
    // Builders run in the engine that loads the scene; its objects go to the scene being built.
    RerivavOveda::PlaceablesToolkit::ARSceneSetup::build(*engine::Engine::current());
}
