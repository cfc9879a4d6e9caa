/*
 * Builds one panel object that carries an animator, the detail controller and the download
 * controller, with the buttons and the start panel beneath it. Taps run from a button through a
 * checked reference into a method of the download controller, which is also the object handed back
 * to the caller. The container and the events are looked up by name in the engine's Resources, so
 * every builder asking for the same names works on the same instances. The progress bar is
 * borrowed from the popup service, which therefore has to exist before this builder runs.
 */
#include "app/scenes/RouteDetailLayer.h"

#include <memory>
#include <string>

#include "app/map/MapController.h"
#include "app/scenes/RootScene.h"
#include "app/screens/routes/RouteDetailPanelController.h"
#include "app/screens/routes/RouteDownloadController.h"
#include "app/shared/GameEvent.h"
#include "app/shared/PopupController.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/AnimatorController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

namespace {

// Looks the name up first and makes and lists a new asset just when nothing is found. Whichever
// builder asks first thus creates the instance, and build order doesn't matter for sharing. T
// needs a constructor taking the name.
template <class T>
std::shared_ptr<T> asset(engine::Engine& engine, std::string_view name) {
    if (auto found = engine.resources().load<T>(std::string(name))) return found;
    auto made = std::make_shared<T>(std::string(name));
    engine.resources().add(std::string(name), made);
    return made;
}

// The parent is dereferenced without a check, so it must not be null. The active flag is set
// before the caller adds components or children.
engine::GameObject* child(engine::Engine& engine, engine::GameObject* parent, std::string_view name, bool active = true) {
    engine::GameObject* made = engine.createGameObject(std::string(name), &parent->transform());
    made->setActive(active);
    return made;
}

// A labelled button whose tap calls the controller.
engine::GameObject* button(engine::Engine& engine, engine::GameObject* parent, std::string_view name, const char* label,
                           engine::Ref<RouteDownloadController> target, void (RouteDownloadController::*tap)(),
                           bool active = true) {
    engine::GameObject* made = child(engine, parent, name, active);
    made->addComponent<engine::Image>();
    made->addComponent<engine::TextLabel>()->setText(label);
    // The reference and the method pointer are captured by value, as the parameters are gone when
    // the tap comes. An empty reference makes the tap do nothing.
    made->addComponent<engine::Button>()->onClick.addPersistentListener([target, tap] {
        if (target) (target.get()->*tap)();
    });
    return made;
}

// One layer holding the three flags; the panel's look follows them.
std::shared_ptr<engine::AnimatorController> panelController() {
    auto controller = std::make_shared<engine::AnimatorController>("RouteDetailAnimator");
    for (const char* flag : {RouteDetailPanelController::SHOW_ROUTE_DETAILS, RouteDetailPanelController::SHOW_ROUTE_MAP,
                             RouteDetailPanelController::SHOW_POI_DETAILS}) {
        controller->addParameter(flag, engine::AnimatorControllerParameterType::Bool);
    }
    // Must stay a reference: the states are added to the controller's own layer, and a copy would
    // leave the controller without them.
    engine::AnimatorControllerLayer& layer = controller->addLayer("Base");
    layer.defaultState = "Hidden";
    engine::AnimatorState hidden;
    hidden.name = "Hidden";
    // SHOW_ROUTE_DETAILS alone picks the state: setting it moves Hidden to Details, clearing it
    // moves back.
    hidden.transitions.push_back({"Details", {{engine::AnimatorConditionMode::If, RouteDetailPanelController::SHOW_ROUTE_DETAILS, 0.0f}}});
    engine::AnimatorState details;
    details.name = "Details";
    details.transitions.push_back({"Hidden", {{engine::AnimatorConditionMode::IfNot, RouteDetailPanelController::SHOW_ROUTE_DETAILS, 0.0f}}});
    // push_back copies the state, so its transitions have to be complete by now; later changes to
    // the local would not reach the layer.
    layer.states.push_back(hidden);
    layer.states.push_back(details);
    return controller;
}

}  // namespace

RouteDownloadController* RouteDetailLayer::build(engine::Engine& engine, MapController* map) {
    engine::GameObject* canvas = engine.createGameObject(std::string(CANVAS));
    canvas->addComponent<engine::Canvas>();
    engine::GameObject* panel = child(engine, canvas, PANEL);
    auto* animator = panel->addComponent<engine::Animator>();
    animator->setController(panelController());
    auto* details = panel->addComponent<RouteDetailPanelController>();
    details->_animator = animator;
    details->m_BackToOverview = child(engine, panel, BACK_TO_OVERVIEW, false);

    auto* download = panel->addComponent<RouteDownloadController>();
    // Made before the buttons because each button's listener keeps its own copy.
    const engine::Ref<RouteDownloadController> target(download);
    // Both controllers hold the same back button object, so a change of its active flag by one is
    // seen by the other.
    download->m_BackToOverview = details->m_BackToOverview;
    download->mapController = map;
    download->container = asset<QuonContainer>(engine, RootScene::CONTAINER);
    download->OnStartRoute = asset<Generics::Events::GameEvent>(engine, START_ROUTE_EVENT);
    download->OnMenuToggle = asset<Generics::Events::GameEvent>(engine, MENU_TOGGLE_EVENT);
    download->OnAccountClick = asset<Generics::Events::GameEvent>(engine, ACCOUNT_CLICK_EVENT);
    download->OnChangeColor = asset<Generics::Events::GameEvent>(engine, RootScene::CHANGE_COLOR_EVENT);
    button(engine, panel, DOWNLOAD_BUTTON, "Download", target, &RouteDownloadController::StartDownloadingRoute);
    download->claimCouponButton =
        button(engine, panel, CLAIM_COUPON_BUTTON, "Coupon", target, &RouteDownloadController::OnClaimCoupon, false);
    // The start and delete buttons are active themselves, but their parent starts inactive.
    // Switching on startPanel therefore shows both at once.
    engine::GameObject* start = child(engine, panel, START_PANEL, false);
    button(engine, start, START_BUTTON, "Start", target, &RouteDownloadController::StartRoute);
    button(engine, start, DELETE_BUTTON, "Verwijderen", target, &RouteDownloadController::OnDelete);
    download->startPanel = start;
    // The popup service's progress dialog is the panel's progress bar.
    if (PopupController* popups = PopupController::instance.get(); popups && popups->DownloadProgressDialog) {
        // With no popup service, no dialog or no descendant of this name, routeDownloadProgress
        // keeps its initial value. The lookup happens once, here.
        if (engine::GameObject* bar = popups->DownloadProgressDialog->findDescendant("ProgressBar")) {
            download->routeDownloadProgress = bar->getComponent<engine::Image>();
        }
    }
    return download;
}
