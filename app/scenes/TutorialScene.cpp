/*
 * Builds two tutorial views that share their templates. One page and one dot are made first, and
 * the fill lambda then hands these same two objects, with the same container, to both controllers.
 * For each holder, tutorialView adds the scroll view and the dots and stores their transforms in
 * the controller's TutorialPages fields.
 */
#include "app/scenes/TutorialScene.h"

#include <memory>
#include <string>

#include "app/scenes/RootScene.h"
#include "app/scenes/UiElements.h"
#include "app/screens/tutorials/RouteTutorialController.h"
#include "app/screens/tutorials/TutorialController.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalScrollSnap.h"
#include "engine/ui/PaginationManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"

namespace {

// A scroll-snap view with its pagination under holder, wired to the controller's fields.
void tutorialView(engine::Engine& engine, engine::GameObject* holder, TutorialPages& pages) {
    engine::GameObject* view = UiElements::stretched(engine, "ScrollView", holder);
    auto* scroll = view->addComponent<engine::ScrollRect>();
    scroll->setVertical(false);
    engine::GameObject* content = UiElements::element(engine, "Content", view);
    scroll->setContent(content->getComponent<engine::RectTransform>());
    auto* snap = view->addComponent<engine::HorizontalScrollSnap>();
    snap->scrollRect = scroll;
    engine::GameObject* dots = UiElements::element(engine, "Pagination", holder);
    auto* pagination = dots->addComponent<engine::PaginationManager>();
    pagination->scrollSnap = snap;
    // Snap and pagination point at each other, so both components must exist before this second
    // link can be made.
    snap->pagination = pagination;
    pages.scrollSnapTransform = content->getComponent<engine::RectTransform>();
    pages.paginationTransform = dots->getComponent<engine::RectTransform>();
    pages.tutorialHolder = holder;
}

}  // namespace

void TutorialScene::registerWith(engine::SceneManager& scenes) {
    scenes.registerBuilder(std::string(NAME), &TutorialScene::build);
}

void TutorialScene::build(engine::Scene&) {
    // Objects are made through the current engine, which must exist when this builder runs.
    engine::Engine& engine = *engine::Engine::current();
    auto container = engine.resources().load<QuonContainer>(std::string(RootScene::CONTAINER));
    engine::GameObject* canvas = UiElements::canvas(engine, "TutorialCanvas", 20);

    engine::GameObject* templates = UiElements::element(engine, "Templates", canvas);
    // Switched off before the page and the dot are created, so neither is active in the hierarchy
    // while it is built.
    templates->setActive(false);
    engine::GameObject* page = UiElements::stretched(engine, "TutorialPage", templates);
    UiElements::label(engine, "Text", page);
    UiElements::rawImage(engine, "Image", page);
    // The helper returns the Button component, so the whole object, with its image and caption, is
    // reached through gameObject() to hide it.
    UiElements::button(engine, "CloseButton", page, "Sluiten")->gameObject()->setActive(false);
    engine::GameObject* dot = UiElements::element(engine, "PageToggle", templates);
    dot->addComponent<engine::Toggle>();

    auto fill = [&](TutorialPages& pages, engine::GameObject* holder) {
        pages.container = container;
        pages.tutorialPagePrefab = page;
        pages.togglePrefab = dot;
        tutorialView(engine, holder, pages);
    };
    engine::GameObject* appHolder = UiElements::stretched(engine, APP_HOLDER, canvas);
    // The argument is evaluated first: the controller is added, and its page fields are filled
    // only after addComponent has returned.
    fill(*appHolder->addComponent<TutorialController>(), appHolder);
    engine::GameObject* routeHolder = UiElements::stretched(engine, ROUTE_HOLDER, canvas);
    fill(*routeHolder->addComponent<RouteTutorialController>(), routeHolder);
    routeHolder->setActive(false);
}
