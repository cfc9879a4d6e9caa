/*
 * Builds the canvas with the route panel, the POI panel of a running route and the stop button,
 * and connects them to the map and the download side. Both panels use the same kind of two-state
 * animator, and their controllers receive labels, buttons and images through public fields. Shared
 * events link the parts: the start event reaches the route panel and shows the stop button, the
 * stop event reaches the POI panel and hides that button. Callbacks capture engine references and
 * test them first, so a callback whose target is gone does nothing.
 */
#include "app/scenes/BottomPanelLayer.h"

#include <string>

#include "app/map/MapController.h"
#include "app/scenes/CompassPanel.h"
#include "app/scenes/RootScene.h"
#include "app/scenes/RouteDetailLayer.h"
#include "app/scenes/SceneAssets.h"
#include "app/scenes/UiElements.h"
#include "app/scenes/ZoomableMapScene.h"
#include "app/screens/routes/BottomPanelController.h"
#include "app/screens/routes/POIBottomPanelController.h"
#include "app/screens/routes/RouteController.h"
#include "app/screens/routes/RouteDetailPanelController.h"
#include "app/screens/routes/RouteDownloadController.h"
#include "app/shared/GameEventListener.h"
#include "app/shared/TextController.h"
#include "app/shared/WebMapUrls.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/AnimatorController.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"

namespace {

using Generics::Events::GameEvent;
using Generics::Events::GameEventListener;

// A widget: its value first, then its unit.
engine::GameObject* widget(engine::Engine& engine, std::string_view name, engine::GameObject* parent,
                           engine::Ref<engine::TextLabel>* unit = nullptr) {
    engine::GameObject* go = UiElements::element(engine, name, parent);
    UiElements::label(engine, "Value", go);
    engine::TextLabel* unitLabel = UiElements::label(engine, "Unit", go, "km");
    // The time widgets pass a field here, which gives their controller access to a unit that also
    // starts as "km"; the distance widgets pass nothing.
    if (unit) *unit = unitLabel;
    go->setActive(false);
    return go;
}

engine::TextLabel* htmlText(engine::Engine& engine, std::string_view name, engine::GameObject* parent) {
    engine::TextLabel* label = UiElements::label(engine, name, parent);
    label->gameObject()->addComponent<TextController>()->m_TextComponent = label;
    return label;
}

// Each call adds another listener, so one object can follow several events, as the POI panel and
// the canvas do with two each. The listener is returned because the caller chooses between the
// plain and the string response.
GameEventListener* listen(engine::GameObject* go, std::shared_ptr<GameEvent> event) {
    auto* listener = go->addComponent<GameEventListener>();
    listener->Event = std::move(event);
    return listener;
}

template <class T>
engine::Ref<T> componentNamed(engine::GameObject* root, std::string_view name) {
    // A null root or an unknown name ends in an empty reference, so the caller can assign the
    // result without checking first.
    engine::GameObject* found = root ? root->findDescendant(std::string(name)) : nullptr;
    return found ? engine::Ref<T>(found->getComponent<T>()) : engine::Ref<T>();
}

}  // namespace

// SHOW and HIDE each name both a trigger and a state. Starting in HIDE, the SHOW trigger leads to
// SHOW and the HIDE trigger leads back; neither state has a transition for its own trigger. Both
// panels get such a controller, so both must be driven with BottomPanelController's trigger names.
std::shared_ptr<engine::AnimatorController> BottomPanelLayer::showHideController(std::string_view name) {
    auto controller = std::make_shared<engine::AnimatorController>(std::string(name));
    controller->addParameter(BottomPanelController::SHOW, engine::AnimatorControllerParameterType::Trigger);
    controller->addParameter(BottomPanelController::HIDE, engine::AnimatorControllerParameterType::Trigger);
    engine::AnimatorControllerLayer& layer = controller->addLayer("Base");
    layer.defaultState = BottomPanelController::HIDE;
    engine::AnimatorState hide;
    hide.name = BottomPanelController::HIDE;
    hide.transitions.push_back({BottomPanelController::SHOW, {{engine::AnimatorConditionMode::If, BottomPanelController::SHOW, 0.0f}}});
    engine::AnimatorState show;
    show.name = BottomPanelController::SHOW;
    show.transitions.push_back({BottomPanelController::HIDE, {{engine::AnimatorConditionMode::If, BottomPanelController::HIDE, 0.0f}}});
    // The layer receives copies, so the transitions have to be complete before this point; later
    // changes to the local states would not reach it.
    layer.states.push_back(hide);
    layer.states.push_back(show);
    return controller;
}

// Both map and download may be null. Without a map the panel is not handed to one; without a
// download controller the detail view's fields are not filled and the POI panel is not passed on.
// The route panel's controller is returned in each case.
BottomPanelController* BottomPanelLayer::build(engine::Engine& engine, MapController* map, RouteDownloadController* download) {
    // Held in a named variable so that the batch lasts until build returns, after the fields and
    // listeners have been set; an unnamed temporary would end on this line.
    auto batch = engine.beginAwakeBatch();
    std::shared_ptr<QuonContainer> container = SceneAssets::shared<QuonContainer>(engine, RootScene::CONTAINER);
    engine::GameObject* canvas = UiElements::canvas(engine, CANVAS, 5);
    // The object that carries the download controller is also the route detail panel, which is why
    // its other controller and its buttons are looked up from here.
    engine::GameObject* detail = download ? download->gameObject() : nullptr;

    engine::GameObject* panelObject = UiElements::element(engine, PANEL, canvas);
    auto* animator = panelObject->addComponent<engine::Animator>();
    animator->setController(showHideController("BottomPanelAnimator"));
    auto* panel = panelObject->addComponent<BottomPanelController>();
    const engine::Ref<BottomPanelController> target(panel);
    panel->_animator = animator;
    panel->container = container;
    panel->routeDownloadController = download;
    panel->m_RouteDetailPanelController = detail ? detail->getComponent<RouteDetailPanelController>() : nullptr;
    panel->routeRawImage = UiElements::rawImage(engine, "HeaderImage", panelObject);
    panel->_title = UiElements::label(engine, "Title", panelObject);
    panel->_body = UiElements::label(engine, "Body", panelObject);
    panel->_distanceWidget = widget(engine, "DistanceWidget", panelObject);
    panel->_timeWidget = widget(engine, "TimeWidget", panelObject, &panel->_timeUnitText);

    engine::GameObject* selection = UiElements::element(engine, "SelectionButtons", panelObject);
    UiElements::button(engine, PREVIOUS_BUTTON, selection, "<")->onClick.addPersistentListener([target] {
        if (target) target->selectPrevious();
    });
    UiElements::button(engine, NEXT_BUTTON, selection, ">")->onClick.addPersistentListener([target] {
        if (target) target->selectNext();
    });
    // Hides both buttons through their parent; their own active flags stay on, so showing the row
    // takes a single call.
    selection->setActive(false);
    panel->_selectionButons = selection;
    panel->m_DetailButton = UiElements::button(engine, DETAIL_BUTTON, panelObject, "Details");

    engine::GameObject* retailer = UiElements::element(engine, "RetailerPanel", panelObject);
    panel->m_CallButton = UiElements::button(engine, CALL_BUTTON, retailer, "Bellen");
    panel->m_WebsiteButton = UiElements::button(engine, WEBSITE_BUTTON, retailer, "Website");
    panel->m_RouteButton = UiElements::button(engine, DIRECTIONS_BUTTON, retailer, "Route");
    retailer->setActive(false);
    panel->m_RetailerInteractivePanel = retailer;
    // The second part is still a format string, so the result is a template and not yet an address
    // to open.
    panel->m_MapsTemplate = WebMapUrls::baseUrl() + std::string(WebMapUrls::DIRECTIONS_FORMAT);

    // The detail view lives in the route detail panel, with the download side's buttons.
    if (detail) {
        // These elements are created under the detail panel and not under this canvas, so they
        // appear and disappear with that panel, although this panel's controller holds the
        // references.
        panel->_detailTitleText = UiElements::label(engine, DETAIL_TITLE, detail);
        panel->_detailBodyText = htmlText(engine, DETAIL_BODY, detail);
        panel->_detailTimeWidget = widget(engine, DETAIL_TIME, detail, &panel->_detailTimeUnitText);
        panel->_detailDistanceWidget = widget(engine, DETAIL_DISTANCE, detail);
        // Found by name, so the detail layer must have created its buttons before this runs;
        // otherwise the fields end up empty.
        panel->m_downloadButton = componentNamed<engine::Button>(detail, RouteDetailLayer::DOWNLOAD_BUTTON);
        panel->m_claimButton = componentNamed<engine::Button>(detail, RouteDetailLayer::CLAIM_COUPON_BUTTON);
        // The start panel is wanted as an object and not as a component, so componentNamed does
        // not fit here. If it is not found, the field keeps its initial value.
        if (engine::GameObject* start = detail->findDescendant(std::string(RouteDetailLayer::START_PANEL))) {
            panel->m_startPanel = start;
        }
    }
    // The event is fetched by its name, so whoever raises it needs no reference to this panel.
    listen(panelObject, SceneAssets::shared<GameEvent>(engine, RouteDetailLayer::START_ROUTE_EVENT))
        ->Response.addPersistentListener([target] {
            if (target) target->OnStartRoute();
        });
    // The map was made before this panel, so the link back can only be set now.
    if (map) map->m_BottomPanelController = panel;

    // The running route's POI panel.
    engine::GameObject* poiObject = UiElements::element(engine, POI_PANEL, canvas);
    auto* poiAnimator = poiObject->addComponent<engine::Animator>();
    poiAnimator->setController(showHideController("PoiPanelAnimator"));
    auto* poi = poiObject->addComponent<POIBottomPanelController>();
    const engine::Ref<POIBottomPanelController> poiTarget(poi);
    poi->_animator = poiAnimator;
    poi->container = container;
    poi->OnPush = SceneAssets::shared<GameEvent>(engine, RootScene::PUSH_EVENT);
    poi->poiImage = UiElements::rawImage(engine, "PoiImage", poiObject);
    engine::GameObject* audio = UiElements::element(engine, "Audio", poiObject);
    auto* source = audio->addComponent<engine::AudioSource>();
    // Cleared so that activating the audio object later does not start playback by itself.
    source->playOnAwake = false;
    audio->setActive(false);
    poi->audioSource = source;
    poi->routePoiTitle = UiElements::label(engine, "PoiTitle", poiObject);
    poi->routePoiTeaser = UiElements::label(engine, "PoiTeaser", poiObject);
    poi->detailTitle = UiElements::label(engine, "PoiDetailTitle", poiObject);
    poi->detailBody = htmlText(engine, "PoiDetailBody", poiObject);
    // htmlText put the controller on the label's own object, so this lookup finds it.
    poi->m_DetailTextController = poi->detailBody->getComponent<TextController>();
    poi->routePoiButton = UiElements::button(engine, OPEN_CAMERA_BUTTON, poiObject, "Open camera");
    poi->routePoiButton->gameObject()->setActive(false);
    // The toggle event carries the POI's id as text, hence the string response where the other
    // listeners use the plain one.
    listen(poiObject, SceneAssets::shared<GameEvent>(engine, ZoomableMapScene::POI_TOGGLE_EVENT))
        ->StringResponse.addPersistentListener([poiTarget](const std::string& id) {
            if (poiTarget) poiTarget->OnPoiToggle(id);
        });
    listen(poiObject, SceneAssets::shared<GameEvent>(engine, CompassPanel::ROUTE_STOP_EVENT))
        ->Response.addPersistentListener([poiTarget] {
            if (poiTarget) poiTarget->OnStopRoute();
        });
    if (download) download->poiController = poi;

    // The stop button of a running route.
    engine::Button* stop = UiElements::button(engine, STOP_ROUTE_BUTTON, canvas, "Stop");
    // The click goes to this controller, which is given the stop event. The button is hidden by
    // the event's listener below and not by the click, so a stop raised elsewhere hides it as
    // well.
    auto* stopper = stop->gameObject()->addComponent<RouteController>();
    stopper->onStopRoute = SceneAssets::shared<GameEvent>(engine, CompassPanel::ROUTE_STOP_EVENT);
    const engine::Ref<RouteController> stopTarget(stopper);
    stop->onClick.addPersistentListener([stopTarget] {
        if (stopTarget) stopTarget->onStopRouteClick();
    });
    // Shown while a route runs.
    const engine::Ref<engine::GameObject> stopObject(stop->gameObject());
    // These listeners sit on the canvas because the button's object is inactive while no route
    // runs; a listener there would be inactive just when the start event has to show the button.
    listen(canvas, SceneAssets::shared<GameEvent>(engine, RouteDetailLayer::START_ROUTE_EVENT))
        ->Response.addPersistentListener([stopObject] {
            if (stopObject) stopObject->setActive(true);
        });
    listen(canvas, SceneAssets::shared<GameEvent>(engine, CompassPanel::ROUTE_STOP_EVENT))
        ->Response.addPersistentListener([stopObject] {
            if (stopObject) stopObject->setActive(false);
        });
    // No route has been started at build time, so the button waits for the start event.
    stop->gameObject()->setActive(false);
    return panel;
}
