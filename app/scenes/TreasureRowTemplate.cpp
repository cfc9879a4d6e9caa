/*
 * Builds a row's object tree in one pass: the DuoPanelController goes on the parent and receives
 * its container, push event and fallback picture first, then each of its slots becomes a child
 * object.
 */
#include "app/scenes/TreasureRowTemplate.h"

#include <string>

#include "app/scenes/RootScene.h"
#include "app/scenes/SceneAssets.h"
#include "app/screens/routes/DuoPanelController.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"

engine::GameObject* TreasureRowTemplate::build(engine::Engine& engine, engine::Transform* parent) {
    engine::GameObject* row = engine.createGameObject(NAME, parent);
    auto* duo = row->addComponent<DuoPanelController>();
    duo->container = SceneAssets::shared<QuonContainer>(engine, RootScene::CONTAINER);
    duo->OnPush = SceneAssets::shared<Generics::Events::GameEvent>(engine, RootScene::PUSH_EVENT);
    duo->defaultTex = SceneAssets::solid(8, {200, 200, 200, 255});
    // Child names come from the controller's own SLOT_NAMES, so tree and controller share one
    // list. defaultTex has to be set by now, as every slot starts out showing it.
    for (const char* name : DuoPanelController::SLOT_NAMES) {
        engine::GameObject* slot = engine.createGameObject(name, &row->transform());
        slot->addComponent<engine::RawImage>()->setTexture(duo->defaultTex);
        slot->addComponent<engine::TextLabel>();
        slot->addComponent<engine::Button>();
    }
    return row;
}
