/*
 * Builds the transition canvas with its hidden overlay and disabled camera, and beside it the
 * object with the switcher and its animator. A "Push" or "Pop" trigger starts the matching state,
 * whose closing event comes back through a listener to the switcher's OnPushCompleted. The event
 * name in the state and the one tested in the listener must therefore stay equal.
 */
#include "app/scenes/TransitionLayer.h"

#include <memory>

#include "app/screens/navigation/SceneSwitcher.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/AnimatorController.h"
#include "engine/ui/Canvas.h"

namespace {

// Idle, then "Push" or "Pop" on their triggers; each plays for a moment and ends with the
// "OnPushCompleted" event before going back to idle.
std::shared_ptr<engine::AnimatorController> transitionController() {
    auto controller = std::make_shared<engine::AnimatorController>("TransitionAnimator");
    controller->addParameter("Push", engine::AnimatorControllerParameterType::Trigger);
    controller->addParameter("Pop", engine::AnimatorControllerParameterType::Trigger);
    engine::AnimatorControllerLayer& layer = controller->addLayer("Base");
    layer.defaultState = "Idle";
    engine::AnimatorState idle;
    idle.name = "Idle";
    for (const char* name : {"Push", "Pop"}) {
        engine::AnimatorStateTransition enter;
        // One string names both the target state and the trigger, so the trigger "Pop" leads to
        // the state "Pop".
        enter.destinationState = name;
        enter.conditions.push_back({engine::AnimatorConditionMode::If, name, 0.0f});
        idle.transitions.push_back(enter);
    }
    layer.states.push_back(idle);
    for (const char* name : {"Push", "Pop"}) {
        engine::AnimatorState state;
        state.name = name;
        state.length = TransitionLayer::ANIMATION_SECONDS;
        // Both states send the same event, so a pop is also completed through OnPushCompleted. It
        // falls at the state's full length, 0.25 seconds.
        state.events.push_back({TransitionLayer::ANIMATION_SECONDS, "OnPushCompleted", ""});
        engine::AnimatorStateTransition back;
        back.destinationState = "Idle";
        back.hasExitTime = true;
        // Exit time is a fraction of the state's length: 1.0 of 0.25 seconds means the state plays
        // to its end before going back.
        back.exitTime = 1.0f;
        state.transitions.push_back(back);
        layer.states.push_back(state);
    }
    return controller;
}

}  // namespace

SceneSwitcher* TransitionLayer::build(engine::Engine& engine, const std::string& initialScene) {
    engine::GameObject* canvas = engine.createGameObject(std::string(CANVAS));
    canvas->addComponent<engine::Canvas>();
    // Created before the camera so that the overlay is child 0 of the canvas.
    engine::GameObject* overlay = engine.createGameObject(std::string(OVERLAY), &canvas->transform());
    overlay->setActive(false);
    auto picture = [&](const char* name) {
        return engine.createGameObject(name, &overlay->transform())->addComponent<engine::RawImage>();
    };
    engine::GameObject* cameraObject = engine.createGameObject("TransitionCanvasCamera", &canvas->transform());
    auto* camera = cameraObject->addComponent<engine::Camera>();
    camera->setEnabled(false);

    // A root object of its own, so switching the canvas or overlay off does not stop the switcher
    // or its animator.
    engine::GameObject* switcherObject = engine.createGameObject(std::string(SWITCHER));
    auto* animator = switcherObject->addComponent<engine::Animator>();
    animator->setController(transitionController());
    auto* switcher = switcherObject->addComponent<SceneSwitcher>();
    switcher->transitionAnimator = animator;
    switcher->m_Current = picture("Current");
    switcher->m_NewScene = picture("NewScene");
    switcher->m_PreviousScene = picture("PreviousScene");
    switcher->canvasCamera = camera;
    switcher->transitionCanvas = canvas;
    switcher->initialScene = initialScene;
    const engine::Ref<SceneSwitcher> bound(switcher);
    animator->onAnimationEvent.addPersistentListener([bound](const engine::AnimationEvent& event) {
        if (bound && event.functionName == "OnPushCompleted") bound->OnPushCompleted();
    });
    return switcher;
}
