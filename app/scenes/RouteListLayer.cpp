/*
 * Builds the filter panel and the route list on one canvas and ties them to the shared container,
 * the map and the route controllers passed in. A toggle's change goes to a FilterController
 * method, while search text and colour changes go to the list controller. The list and the map
 * both receive the filter built here, so they work from one selection. Entry and category
 * templates sit under inactive holders and are handed over through the controllers' prefab fields.
 * The map and the download controller may be null, in which case their wiring is skipped.
 */
#include "app/scenes/RouteListLayer.h"

#include <memory>
#include <string>

#include "app/map/MapController.h"
#include "app/scenes/RootScene.h"
#include "app/scenes/SceneAssets.h"
#include "app/scenes/UiElements.h"
#include "app/screens/list/FilterController.h"
#include "app/screens/list/FilterableToggleController.h"
#include "app/screens/list/PoiListItem.h"
#include "app/screens/list/RetailerListItem.h"
#include "app/screens/list/RouteListController.h"
#include "app/screens/list/RouteListItem.h"
#include "app/screens/routes/BottomPanelController.h"
#include "app/screens/routes/RouteDetailPanelController.h"
#include "app/screens/routes/RouteDownloadController.h"
#include "app/shared/GameEventListener.h"
#include "app/shared/ImageColorSetter.h"
#include "app/shared/TextColorSetter.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"

namespace {

// Each call makes its own 16 by 16 texture, so no two icons share pixels.
std::shared_ptr<engine::Sprite> icon(engine::Texture::Color32 colour) {
    return std::make_shared<engine::Sprite>(SceneAssets::solid(16, colour));
}

// An entry template: a tinted background with its colour setter and button on the root,
// the name first among its texts, the distance label and the category picture.
template <class Entry>
engine::GameObject* entryTemplate(engine::Engine& engine, std::string_view name, engine::GameObject* holder) {
    engine::GameObject* root = UiElements::element(engine, name, holder);
    root->addComponent<engine::Image>();
    root->addComponent<ImageColorSetter>();
    root->addComponent<engine::Button>();
    // The one part that differs between the three templates; a layout change in this function
    // reaches the route, retailer and app POI entries alike.
    root->addComponent<Entry>();
    // Child order counts: the name label has to be created before the distance label to stay the
    // first text below the root.
    UiElements::label(engine, "Name", root);
    UiElements::label(engine, ListItem::DISTANCE_TEXT, root);
    UiElements::element(engine, "CategorySprite", root)->addComponent<engine::Image>();
    return root;
}

// A filter toggle, on by default, whose changes run the filter's operation.
void filterToggle(engine::Engine& engine, std::string_view name, engine::GameObject* panel, const char* caption,
                  engine::Ref<FilterController> filter, void (FilterController::*operation)(bool)) {
    engine::GameObject* go = UiElements::element(engine, name, panel);
    // Created before the label so that it is child 0 of the toggle, the place promised in the
    // header.
    UiElements::element(engine, "Checkmark", go)->addComponent<engine::Image>();
    UiElements::label(engine, "Label", go, caption);
    auto* toggle = go->addComponent<engine::Toggle>();
    // The starting state is set silently and before the listener is attached, so building the
    // panel runs no filter operation.
    toggle->setIsOnWithoutNotify(true);
    // The method pointer lets one listener body serve all the toggles. Switching off the walking
    // toggle, for example, calls OnToggleWalkingRoutes(false).
    toggle->onValueChanged.addPersistentListener([filter, operation](bool on) {
        if (filter) (filter.get()->*operation)(on);
    });
    auto* defaults = go->addComponent<FilterableToggleController>();
    defaults->m_Toggle = toggle;
    // Has to agree with the state set on the toggle above, or the panel would open in one state
    // and have another as its default.
    defaults->m_OnByDefault = true;
}

}  // namespace

RouteListController* RouteListLayer::build(engine::Engine& engine, MapController* map, RouteDownloadController* download,
                                           BottomPanelController* bottomPanel) {
    auto shared = SceneAssets::shared<QuonContainer>(engine, RootScene::CONTAINER);
    engine::GameObject* canvas = UiElements::canvas(engine, CANVAS, 1);

    // The filter first: its set is full when it wakes, before the list and the map start.
    engine::GameObject* panel = UiElements::element(engine, FILTER_PANEL, canvas);
    auto* filter = panel->addComponent<FilterController>();
    const engine::Ref<FilterController> filterRef(filter);
    // Two fields take the same instance, so code reading either one sees the same data.
    filter->m_Container = shared;
    filter->container = shared;
    filterToggle(engine, ROUTES_TOGGLE, panel, "Routes", filterRef, &FilterController::OnToggleRoutes);
    filterToggle(engine, WALKING_TOGGLE, panel, "Wandelen", filterRef, &FilterController::OnToggleWalkingRoutes);
    filterToggle(engine, BIKE_TOGGLE, panel, "Fietsen", filterRef, &FilterController::OnToggleBikeRoutes);
    filterToggle(engine, CAR_TOGGLE, panel, "Auto", filterRef, &FilterController::OnToggleCarRoutes);
    filterToggle(engine, RETAILERS_TOGGLE, panel, "Winkels", filterRef, &FilterController::OnToggleRetailers);
    filterToggle(engine, APP_POIS_TOGGLE, panel, "Bezienswaardigheden", filterRef, &FilterController::OnToggleAppPois);
    filter->m_RetailerCategoryTransform = UiElements::element(engine, CATEGORIES, panel);
    filter->m_CloseFiltersButton = UiElements::button(engine, CLOSE_FILTERS, panel, "");
    engine::GameObject* templates = UiElements::element(engine, "Templates", panel);
    // The holder is switched off, not the template itself. The template stays out of the visible
    // panel, while its own active flag needs no change for a copy placed elsewhere.
    templates->setActive(false);
    engine::GameObject* category = UiElements::element(engine, "CategoryToggle", templates);
    category->addComponent<engine::Image>();
    category->addComponent<ImageColorSetter>();
    category->addComponent<engine::Toggle>();
    // The text colour setter goes on the label's own object, next to the text, while the image
    // colour setter above sits with the toggle's background.
    UiElements::label(engine, "Label", category)->gameObject()->addComponent<TextColorSetter>();
    filter->togglePrefab = category;

    engine::GameObject* listObject = UiElements::element(engine, LIST, canvas);
    auto* list = listObject->addComponent<RouteListController>();
    list->container = shared;
    list->m_FilterController = filter;
    list->buttonParent = UiElements::element(engine, CONTENT, listObject);
    // A second holder with the same name as the filter panel's. Reach the templates through the
    // controller fields, since the name alone is ambiguous.
    engine::GameObject* entries = UiElements::element(engine, "Templates", listObject);
    entries->setActive(false);
    list->buttonPrefab = entryTemplate<RouteListItem>(engine, "RouteEntry", entries);
    list->retailerButtonPrefab = entryTemplate<RetailerListItem>(engine, "RetailerEntry", entries);
    list->highlistButtonPrefab = entryTemplate<PoiListItem>(engine, "AppPoiEntry", entries);
    list->m_RouteSprite = icon({30, 110, 180, 255});
    list->m_RetailerSprite = icon({230, 120, 20, 255});
    list->m_AppPoiSprite = icon({40, 140, 220, 255});
    // Passed on unchecked, so a null bottom panel ends up as a null field.
    list->controller = bottomPanel;
    if (download) {
        list->m_DownloadController = download;
        // The detail controller is found on the download controller's own object, which works
        // because RouteDetailLayer adds both to one panel. Moving either to another object would
        // break this lookup.
        list->m_DetailController = download->gameObject()->getComponent<RouteDetailPanelController>();
    }
    const engine::Ref<RouteListController> listRef(list);
    // Every change of the text is forwarded, not just a finished search. The reference is tested
    // first, as in the toggles.
    UiElements::inputField(engine, SEARCH_FIELD, listObject, "Zoeken")->onValueChanged.addPersistentListener([listRef](const std::string& text) {
        if (listRef) listRef->OnInputChanged(text);
    });
    // The app's colour tints the entries.
    auto* colour = listObject->addComponent<Generics::Events::GameEventListener>();
    // This is the same asset that RouteDetailLayer gives its download controller as OnChangeColor,
    // so a colour raised there arrives here.
    colour->Event = SceneAssets::shared<Generics::Events::GameEvent>(engine, RootScene::CHANGE_COLOR_EVENT);
    // StringResponse is used because the colour comes as text with the event.
    colour->StringResponse.addPersistentListener([listRef](const std::string& text) {
        if (listRef) listRef->OnColorChanged(text);
    });

    // Without a map the list and the filter are still built and joined to each other.
    if (map) map->m_FilterController = filter;
    return list;
}
