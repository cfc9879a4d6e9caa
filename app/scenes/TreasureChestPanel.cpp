/*
 * Builds the treasure chest: its lid button, the rows' parent, a row template and the message
 * shown when the hunt is finished. The route start event runs Initialize on the controller, the
 * stop event runs Clear, and a tap on the lid runs ToggleChest. The events and the container are
 * shared by name, so the panel needs no direct link to the code that raises them.
 */
#include "app/scenes/TreasureChestPanel.h"

#include <memory>
#include <string>

#include "app/poi/TreasureChestController.h"
#include "app/scenes/CompassPanel.h"
#include "app/scenes/RootScene.h"
#include "app/scenes/SceneAssets.h"
#include "app/scenes/TreasureRowTemplate.h"
#include "app/scenes/UiElements.h"
#include "app/shared/GameEvent.h"
#include "app/shared/GameEventListener.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AnimatorController.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {

// The chest's lid: closed until "Open" is set, open until it is cleared.
std::shared_ptr<engine::AnimatorController> chestController() {
    auto controller = std::make_shared<engine::AnimatorController>("TreasureChestAnimator");
    controller->addParameter(TreasureChestController::OPEN, engine::AnimatorControllerParameterType::Bool);
    engine::AnimatorControllerLayer& layer = controller->addLayer("Base");
    layer.defaultState = "Closed";
    engine::AnimatorState closed;
    closed.name = "Closed";
    // The flag is a Bool, not a trigger, so it keeps its value: the chest stays in "Opened" until
    // OPEN is cleared.
    closed.transitions.push_back({"Opened", {{engine::AnimatorConditionMode::If, TreasureChestController::OPEN, 0.0f}}});
    engine::AnimatorState opened;
    opened.name = "Opened";
    opened.transitions.push_back({"Closed", {{engine::AnimatorConditionMode::IfNot, TreasureChestController::OPEN, 0.0f}}});
    layer.states.push_back(closed);
    layer.states.push_back(opened);
    return controller;
}

}  // namespace

TreasureChestController* TreasureChestPanel::build(engine::Engine& engine, engine::Transform* parent) {
    // Lasts until the function returns, because the controller's last fields are filled at the
    // very end, after the listeners are added.
    auto batch = engine.beginAwakeBatch();
    // A null parent is allowed and passed on as no parent.
    engine::GameObject* chest = UiElements::element(engine, CHEST, parent ? &parent->gameObject() : nullptr);
    chest->addComponent<engine::Animator>()->setController(chestController());
    engine::GameObject* rows = UiElements::stretched(engine, ROWS, chest);
    rows->addComponent<engine::VerticalLayoutGroup>();
    engine::GameObject* templates = UiElements::element(engine, "Templates", chest);
    templates->setActive(false);
    engine::GameObject* row = TreasureRowTemplate::build(engine, &templates->transform());

    engine::GameObject* finished = UiElements::stretched(engine, FINISHED, chest);
    auto* picture = UiElements::rawImage(engine, "Image", finished);
    auto* text = UiElements::label(engine, "Text", finished);
    // Switched off once its picture and text are in place; the controller gets all three and can
    // show the message later.
    finished->setActive(false);

    auto* controller = chest->addComponent<TreasureChestController>();
    controller->container = SceneAssets::shared<QuonContainer>(engine, RootScene::CONTAINER);
    controller->navPanelParent = rows;
    controller->navDuoPanelPrefab = row;
    // The stop listener below hears this same asset, so raising OnStopRoute from the controller
    // also leads to Clear.
    controller->OnStopRoute = SceneAssets::shared<Generics::Events::GameEvent>(engine, CompassPanel::ROUTE_STOP_EVENT);
    // The chest's lid is its button.
    engine::Button* lid = UiElements::button(engine, LID, chest, "");
    const engine::Ref<TreasureChestController> bound(controller);
    lid->onClick.addPersistentListener([bound] {
        if (bound) bound->ToggleChest();
    });
    // A route's start fills the rows, its stop empties them.
    auto listen = [&](std::string_view event, void (TreasureChestController::*response)()) {
        // Each call adds another listener component to the chest, one per event. The response
        // pointer is copied into the inner lambda, since the parameter ends with the call.
        auto* listener = chest->addComponent<Generics::Events::GameEventListener>();
        listener->Event = SceneAssets::shared<Generics::Events::GameEvent>(engine, event);
        listener->Response.addPersistentListener([bound, response] {
            if (bound) (bound.get()->*response)();
        });
    };
    listen(CompassPanel::ROUTE_START_EVENT, &TreasureChestController::Initialize);
    listen(CompassPanel::ROUTE_STOP_EVENT, &TreasureChestController::Clear);
    controller->TreasureHuntFinished = finished;
    controller->TreasureHuntFinishedImage = picture;
    controller->TreasureHuntFinishedText = text;
    return controller;
}
