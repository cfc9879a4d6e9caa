/*
 * Builds the calendar screen in code and fills the fields of one CalendarController with its
 * parts. The controller gets the container asset, three templates to copy, the parent for the list
 * rows and the widgets of the detail view. The templates sit under an inactive object, so they
 * stay out of sight. Control comes back here only through the controller's open-detail event,
 * which shows the detail view.
 */
#include "app/scenes/EventsScene.h"

#include <string>

#include "app/scenes/RootScene.h"
#include "app/scenes/UiElements.h"
#include "app/screens/events/CalendarController.h"
#include "app/screens/events/CalendarListItemController.h"
#include "app/shared/ImageColorSetter.h"
#include "app/shared/TextColorSetter.h"
#include "app/shared/TextController.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {

// Makes one row template with its controller's fields already set. Both sizes share this code;
// large only adds an image child. The text and button children take their names from the constants
// of CalendarListItemController, so a renamed constant renames the child as well.
engine::GameObject* row(engine::Engine& engine, std::string_view name, engine::GameObject* templates, bool large) {
    engine::GameObject* go = UiElements::element(engine, name, templates);
    auto* item = go->addComponent<CalendarListItemController>();
    item->m_BackgroundImage = go->addComponent<engine::Image>();
    item->m_EvenColor = {1.0f, 1.0f, 1.0f, 1.0f};
    item->m_OddColor = {0.93f, 0.93f, 0.93f, 1.0f};
    if (large) UiElements::rawImage(engine, "Image", go);
    item->m_EventTitle = UiElements::label(engine, CalendarListItemController::TITLE, go, "Evenement");
    item->m_EventTitle->gameObject()->addComponent<TextColorSetter>();
    item->m_EventDateTimeSpan = UiElements::label(engine, CalendarListItemController::DATE_SPAN, go, "Datum");
    item->m_MoreInfoButton = UiElements::button(engine, CalendarListItemController::MORE_INFO, go, "Meer info");
    item->m_MoreInfoButton->gameObject()->addComponent<ImageColorSetter>();
    return go;
}

}  // namespace

void EventsScene::registerWith(engine::SceneManager& scenes) { scenes.registerBuilder(std::string(NAME), &EventsScene::build); }

void EventsScene::build(engine::Scene&) {
    // The pointer is dereferenced without a test, so an engine must be current when the scene
    // manager runs this builder.
    engine::Engine& engine = *engine::Engine::current();
    engine::GameObject* canvas = UiElements::canvas(engine, "CalendarCanvas", 10);
    auto* calendar = canvas->addComponent<CalendarController>();
    // The container is looked up by name and not made here, so the root scene's asset has to be
    // registered before this scene is built.
    calendar->m_Container = engine.resources().load<QuonContainer>(std::string(RootScene::CONTAINER));

    engine::GameObject* templates = UiElements::element(engine, "Templates", canvas);
    // Switched off before the rows are added, so each template is inactive in the hierarchy from
    // the moment it is made.
    templates->setActive(false);
    calendar->m_CalendarListItemPrefab = row(engine, "CalendarListItem", templates, false);
    calendar->m_CalendarListItemPrefabLarge = row(engine, "CalendarListItemLarge", templates, true);
    engine::GameObject* empty = UiElements::element(engine, "CalendarEmpty", templates);
    UiElements::label(engine, "Text", empty, "Er zijn nog geen evenementen");
    calendar->m_CalendarEmptyPrefab = empty;

    engine::GameObject* list = UiElements::stretched(engine, "List", canvas);
    engine::GameObject* content = UiElements::element(engine, "Content", list);
    content->addComponent<engine::VerticalLayoutGroup>();
    // getComponent looks the RectTransform up and adds nothing, so it must already be on the
    // content object at this point.
    calendar->m_ParentTransform = content->getComponent<engine::RectTransform>();

    engine::GameObject* detail = UiElements::stretched(engine, "Detail", canvas);
    calendar->m_EventTitle = UiElements::label(engine, "Title", detail);
    calendar->m_HeaderImage = UiElements::rawImage(engine, "HeaderImage", detail);
    calendar->m_EventFromToTime = UiElements::label(engine, "Time", detail);
    calendar->m_EventFromToDate = UiElements::label(engine, "Date", detail);
    calendar->m_EventLocation = UiElements::label(engine, "Location", detail);
    calendar->m_DetailTextController = UiElements::textController(engine, "Description", detail);
    calendar->m_NavigateButton = UiElements::button(engine, "NavigateButton", detail, "Route");
    detail->setActive(false);
    // The callback outlives this function; the reference lets it skip a detail view that has been
    // destroyed.
    engine::Ref<engine::GameObject> shown(detail);
    calendar->m_OnOpenDetail.addPersistentListener([shown] {
        if (shown) shown->setActive(true);
    });
}
