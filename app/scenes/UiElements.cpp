/*
 * Creates UI objects in layers: element makes an object with a RectTransform, and the other
 * helpers start from it, directly or through one another, and add their own components and
 * children. Helpers that return a component leave the caller to reach the object through
 * gameObject(). No state is kept between calls.
 */
#include "app/scenes/UiElements.h"

#include "app/shared/TextController.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

engine::GameObject* UiElements::element(engine::Engine& engine, std::string_view name, engine::GameObject* parent) {
    // A null parent is allowed and is passed on as a null transform; canvas relies on this.
    engine::GameObject* go = engine.createGameObject(std::string(name), parent ? &parent->transform() : nullptr);
    auto* rt = go->addComponent<engine::RectTransform>();
    rt->setAnchoredPosition(glm::vec2(0.0f));
    return go;
}

engine::GameObject* UiElements::stretched(engine::Engine& engine, std::string_view name, engine::GameObject* parent) {
    engine::GameObject* go = element(engine, name, parent);
    auto* rt = go->getComponent<engine::RectTransform>();
    // Anchors at 0 and 1 span the parent on both axes, and the size delta is added to that span:
    // under a parent 300 wide, 300 + 0 gives 300. Any other delta would make the element larger or
    // smaller than its parent.
    rt->setAnchorMin(glm::vec2(0.0f));
    rt->setAnchorMax(glm::vec2(1.0f));
    rt->setSizeDelta(glm::vec2(0.0f));
    rt->setAnchoredPosition(glm::vec2(0.0f));
    return go;
}

engine::TextLabel* UiElements::label(engine::Engine& engine, std::string_view name, engine::GameObject* parent,
                                     std::string text) {
    auto* label = element(engine, name, parent)->addComponent<engine::TextLabel>();
    label->setText(std::move(text));
    return label;
}

engine::Button* UiElements::button(engine::Engine& engine, std::string_view name, engine::GameObject* parent,
                                   std::string caption) {
    engine::GameObject* go = element(engine, name, parent);
    go->addComponent<engine::Image>();
    label(engine, "Label", go, std::move(caption));
    return go->addComponent<engine::Button>();
}

engine::InputField* UiElements::inputField(engine::Engine& engine, std::string_view name, engine::GameObject* parent,
                                           std::string placeholder) {
    engine::GameObject* go = element(engine, name, parent);
    // The field takes its placeholder as an object but its typed text as a TextLabel, hence
    // gameObject() here and the plain label below.
    engine::GameObject* shown = label(engine, "Placeholder", go, std::move(placeholder))->gameObject();
    auto* field = go->addComponent<engine::InputField>();
    field->setTextComponent(label(engine, "Text", go));
    field->setPlaceholder(shown);
    return field;
}

engine::RawImage* UiElements::rawImage(engine::Engine& engine, std::string_view name, engine::GameObject* parent) {
    return element(engine, name, parent)->addComponent<engine::RawImage>();
}

TextController* UiElements::textController(engine::Engine& engine, std::string_view name, engine::GameObject* parent) {
    engine::GameObject* go = element(engine, name, parent);
    // The label goes on first, so it is already on the object when the controller is added.
    go->addComponent<engine::TextLabel>();
    return go->addComponent<TextController>();
}

engine::GameObject* UiElements::canvas(engine::Engine& engine, std::string_view name, int sortingOrder) {
    engine::GameObject* go = element(engine, name, nullptr);
    go->addComponent<engine::Canvas>()->setSortingOrder(sortingOrder);
    return go;
}
