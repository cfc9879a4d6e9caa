/*
 * Registers a builder that makes a camera and a canvas with one line of text when the scene is
 * loaded.
 */
#include "app/scenes/LoadingScene.h"

#include <string>

#include "app/screens/navigation/SceneSwitcher.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"

void LoadingScene::registerWith(engine::SceneManager& scenes) {
    scenes.registerBuilder(std::string(NAME), [](engine::Scene&) {
        engine::Engine& engine = *engine::Engine::current();
        engine::GameObject* camera = engine.createGameObject("LoadingCamera");
        // The tag is SceneSwitcher's own constant, so the switcher and this scene agree on which
        // camera serves the transition; a literal here could drift from it.
        camera->setTag(SceneSwitcher::TRANSITION_CAMERA_TAG);
        camera->addComponent<engine::Camera>();
        engine::GameObject* canvas = engine.createGameObject("LoadingCanvas");
        canvas->addComponent<engine::Canvas>();
        engine.createGameObject("LoadingText", &canvas->transform())->addComponent<engine::TextLabel>()->setText("Laden...");
    });
}
