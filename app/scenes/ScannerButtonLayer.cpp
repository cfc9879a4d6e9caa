/*
 * Builds the scanner canvas, whose button passes its tap to OnLoadScanner on the enabler that is
 * returned.
 */
#include "app/scenes/ScannerButtonLayer.h"

#include <string>

#include "app/poi/ImagetargetsEnabler.h"
#include "app/scenes/RootScene.h"
#include "app/scenes/SceneAssets.h"
#include "app/scenes/UiElements.h"
#include "app/shared/GameEvent.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

ImagetargetsEnabler* ScannerButtonLayer::build(engine::Engine& engine) {
    // Held in a local until the function returns, so the batch spans both adding the enabler and
    // filling its fields.
    auto batch = engine.beginAwakeBatch();
    engine::GameObject* canvas = UiElements::canvas(engine, CANVAS, 15);
    engine::Button* button = UiElements::button(engine, BUTTON, canvas, "Scanner");
    auto* fill = UiElements::element(engine, PROGRESS, button->gameObject())->addComponent<engine::Image>();
    fill->setFillAmount(0.0f);

    // The enabler sits on the canvas, not on the button, so hiding the button leaves the enabler's
    // own object active.
    auto* enabler = canvas->addComponent<ImagetargetsEnabler>();
    enabler->container = SceneAssets::shared<QuonContainer>(engine, RootScene::CONTAINER);
    enabler->retailersButton = button->gameObject();
    enabler->m_OnPushEvent = SceneAssets::shared<Generics::Events::GameEvent>(engine, RootScene::PUSH_EVENT);
    enabler->m_Image = fill;
    const engine::Ref<ImagetargetsEnabler> bound(enabler);
    button->onClick.addPersistentListener([bound] {
        if (bound) bound->OnLoadScanner();
    });
    return enabler;
}
