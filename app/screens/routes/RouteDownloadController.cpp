/*
 * Takes the shown route from its cached-state check through acquisition and download to its start
 * on the map. StartDownloadingRoute leads to CheckRouteAquisition and then OnDownloadRoute, whose
 * completion reveals startPanel. Provider calls answer later through callbacks, so these hold the
 * route, app and user they began with as shared pointers and the panel as a checked Ref. Before
 * touching the panel they compare their route with _routeObject, which setRouteObject may have
 * changed meanwhile. Waiting dialogs opened with awaitManual are closed by the callbacks.
 */
#include "app/screens/routes/RouteDownloadController.h"

#include <cmath>
#include <utility>

#include "app/map/MapController.h"
#include "app/route/providers/IRouteProvider.h"
#include "app/route/providers/RouteProviderFactory.h"
#include "app/route/records/OptionalFeature.h"
#include "app/route/records/QuonApp.h"
#include "app/route/records/RouteObject.h"
#include "app/route/records/User.h"
#include "app/screens/routes/POIBottomPanelController.h"
#include "app/screens/routes/RouteDetailPanelController.h"
#include "app/screens/tutorials/RouteTutorialController.h"
#include "app/shared/PopupController.h"
#include "app/state/QuonContainer.h"
#include "app/state/QuonManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/l10n/Localization.h"

namespace {

using platform::Localization;

// Looked up anew at each use, as the factory may not exist yet and the current provider may
// change; callers must handle null.
IRouteProvider* provider() {
    RouteProviderFactory* factory = RouteProviderFactory::Instance.get();
    return factory ? factory->Provider() : nullptr;
}

// Compares identities: the current provider is online when it is the very object the factory holds
// as its online one. The cast brings both pointers to the interface type first.
bool providerIsOnline() {
    RouteProviderFactory* factory = RouteProviderFactory::Instance.get();
    IRouteProvider* current = provider();
    return current && factory->_onlineRouteProvider &&
           current == static_cast<IRouteProvider*>(factory->_onlineRouteProvider.get());
}

void message(const std::string& text, const std::string& button) {
    PopupController::populateDismiss(PopupType::MessageDismissable, text, button, nullptr);
}

}  // namespace

// The lookups are repeated at each enabling. If "GameControl" is not found, manager keeps its
// earlier value and OnDelete falls back to the provider when that is unset.
void RouteDownloadController::onEnable() {
    controller = gameObject()->getComponent<RouteDetailPanelController>();
    if (engine::GameObject* control = engine().find("GameControl")) {
        manager = control->getComponent<ApiManagement::QuonManager>();
    }
}

void RouteDownloadController::setRouteObject(std::shared_ptr<RouteObject> route) {
    _routeObject = std::move(route);
    if (container) container->SetSelectedRoute(_routeObject);
}

// One byte gives 1, 1048576 bytes give 1 and 1048577 give 2, so a download that is not empty is
// never announced as 0 MB.
long RouteDownloadController::megabytesOf(std::int64_t bytes) {
    return static_cast<long>(std::ceil(static_cast<float>(bytes) / 1024.0f / 1024.0f));
}

bool RouteDownloadController::accountsDisabled() const {
    return container && container->serverApp && container->serverApp->HasFeature(OptionalFeature::DISABLED_ACCOUNTS);
}

// A user object with id 0 counts as not logged in, just like a missing one.
bool RouteDownloadController::loggedIn() const { return container && container->u && container->u->userid != 0; }

void RouteDownloadController::CheckRouteCachedState() {
    IRouteProvider* routes = provider();
    if (!_routeObject || !container || !container->serverApp || !routes) return;
    engine::Log::info("Fetching route cached state", gameObject());
    const engine::Ref<RouteDownloadController> self(this);
    // The panel may show another route by the time the answer comes: it answers for its own.
    std::shared_ptr<RouteObject> route = _routeObject;
    std::shared_ptr<QuonApp> app = container->serverApp;
    // The dialog is cancelled before the route comparison, otherwise a panel that moved on would
    // leave the waiting dialog open. The first two results are ignored: the route itself is asked
    // whether it is cached, and the details appear once both controls are set.
    auto done = [self, route, app](bool, bool, bool needsAquisition) {
        PopupController::cancel();
        if (!self || self->_routeObject != route) return;
        const bool cached = route->isCached();
        if (self->startPanel) self->startPanel->setActive(cached);
        engine::Log::info(std::string("Settings claim coupon button state to: ") + (needsAquisition ? "True" : "False"),
                          self->gameObject());
        if (self->claimCouponButton) self->claimCouponButton->setActive(needsAquisition);
        if (self->controller) self->controller->OnShowRoute();
    };
    PopupController::awaitManual(PopupType::Indeterminate,
                                 routes->getDetailsForRoute(*app, *route, done, true, nullptr, container->u.get(), nullptr),
                                 nullptr);
}

// Agreeing opens the menu and then raises the account event. The download or coupon that led here
// is not resumed, so the user has to tap again after logging in.
void RouteDownloadController::askLogin() {
    const engine::Ref<RouteDownloadController> self(this);
    PopupController::populateConfirmCancel(PopupType::MessageConfirmCancel, Localization::translate("error_buy_not_logged_in"),
                                           [self](bool confirm) {
                                               if (!confirm || !self) return;
                                               if (self->OnMenuToggle) self->OnMenuToggle->RaiseWithBoolean(true);
                                               if (self->OnAccountClick) self->OnAccountClick->Raise();
                                           });
}

void RouteDownloadController::StartDownloadingRoute() {
    if (accountsDisabled() || loggedIn()) CheckRouteAquisition();
    else askLogin();
}

void RouteDownloadController::CheckRouteAquisition() {
    // This comes before the user checks because an app without accounts has no user to acquire a
    // route for.
    if (accountsDisabled()) {
        engine::Log::warning("Accounts have been disabled, downloading without aquisition..", gameObject());
        OnDownloadRoute(false);
        return;
    }
    IRouteProvider* routes = provider();
    if (!_routeObject || !container || !container->u || !routes) return;
    // A route the user already has goes straight to the download, without another acquisition
    // request.
    if (container->u->hasRoute(*_routeObject)) {
        engine::Log::info("User previously aquired route", gameObject());
        OnDownloadRoute(false);
        return;
    }
    const engine::Ref<RouteDownloadController> self(this);
    std::shared_ptr<RouteObject> route = _routeObject;
    std::shared_ptr<QuonApp> app = container->serverApp;
    std::shared_ptr<User> user = container->u;
    auto done = [self, route, app, user](bool ok) {
        // The waiting dialog goes first, since both the error message and OnDownloadRoute may open
        // a dialog of their own.
        PopupController::cancel();
        if (!ok) {
            message("Couldn't aquire route..", "OK");
            return;
        }
        // A route acquired for a panel that moved on is owned now; its download waits for a tap.
        if (self && self->_routeObject == route) self->OnDownloadRoute(false);
    };
    PopupController::awaitManual(PopupType::Indeterminate, routes->aquireRouteForUser(*app, *user, *route, done), nullptr);
}

// Runs up to twice for one download. The first call, with confirm false, goes ahead at once on a
// local network outside the editor; on mobile data, or on a local network in the editor, it asks,
// and a yes calls it again with confirm true, which skips the network test. With neither network
// it reports that there is no internet.
void RouteDownloadController::OnDownloadRoute(bool confirm) {
    const auto network = engine().application().internetReachability();
    const bool editor = engine().application().isEditor();
    IRouteProvider* routes = provider();
    if (confirm || (network == engine::NetworkReachability::ViaLocalAreaNetwork && !editor)) {
        if (!_routeObject || !container || !container->serverApp || !routes) return;
        engine::Log::info("Awaiting manual from route download", gameObject());
        const engine::Ref<RouteDownloadController> self(this);
        std::shared_ptr<RouteObject> route = _routeObject;
        std::shared_ptr<QuonApp> app = container->serverApp;
        // The flag is shared between verify, which sets it, and done, which reads it after this
        // method has returned. Each download gets a new one, so an earlier download's late
        // completion cannot be mistaken for a decline of this one.
        auto declined = std::make_shared<bool>(false);
        declined_ = declined;
        auto done = [self, route, app, declined](bool result, bool userAborted, bool needsAquisition) {
            // An aborted download can still report a true result, so the abort is tested first;
            // otherwise the start panel would be revealed for it.
            if (result && userAborted) {
                PopupController::cancel();
            } else if (result) {
                engine::Log::warning(needsAquisition ? "Route needs aquisition" : "Route needs no aquisition");
                PopupController::cancel();
                // The progress dialog can be aborted and another route opened meanwhile.
                if (self && self->_routeObject == route) self->OnDownloadComplete();
            } else if (*declined) {
                // The provider reports a declined size question as a failed batch.
                PopupController::cancel();
            } else {
                message(Localization::translate("error_download"), "OK");
            }
        };
        auto progress = [self](int percent) {
            // The provider reports whole percent and both bars take a fraction: 45 becomes 0.45.
            const float fill = static_cast<float>(percent) / 100.0f;
            if (self && self->routeDownloadProgress) self->routeDownloadProgress->setFillAmount(fill);
            // The dialog's bar follows the popup service's progress value each frame.
            if (PopupController::instance && PopupController::instance->DownloadProgress) {
                PopupController::instance->DownloadProgress->SetValue(fill);
            }
        };
        auto verify = [self, declined](std::int64_t bytes, std::function<void(bool)> proceed) {
            // With nothing to fetch there is no size to ask about, so the provider goes on at
            // once. Otherwise it waits for the answer: 5500000 bytes are announced as 6 MB.
            if (bytes <= 0) {
                proceed(true);
                return;
            }
            PopupController::populateConfirmCancel(
                PopupType::MessageConfirmCancel, "Download grootte: " + std::to_string(megabytesOf(bytes)) + " MB",
                [declined, proceed](bool confirm) {
                    if (confirm) {
                        // The dialog is swapped before proceed so the progress bar is in place
                        // when the first percentages arrive.
                        PopupController::swapActiveDialog(PopupType::DownloadProgress, [] { PopupController::cancel(); });
                        proceed(true);
                    } else {
                        *declined = true;
                        // The flag is already set at this point, so a completion that arrives
                        // inside this very call is read as a decline and not as a download error.
                        proceed(false);
                        PopupController::cancel();
                    }
                });
        };
        // Same provider call as in CheckRouteCachedState, but with false for the fourth argument
        // and with the progress and size callbacks, which the check leaves null.
        PopupController::awaitManual(
            PopupType::Indeterminate,
            routes->getDetailsForRoute(*app, *route, done, false, progress, container->u.get(), verify), nullptr);
    } else if (network == engine::NetworkReachability::ViaCarrierDataNetwork ||
               network == engine::NetworkReachability::ViaLocalAreaNetwork) {
        const engine::Ref<RouteDownloadController> self(this);
        PopupController::populateConfirmCancel(PopupType::MessageConfirmCancel, Localization::translate("route_download_no_wifi"),
                                               [self](bool confirm) {
                                                   if (confirm && self) self->OnDownloadRoute(true);
                                               });
    } else {
        message(Localization::translate("no_internet"), "OK");
    }
}

void RouteDownloadController::OnDownloadComplete() {
    if (startPanel) startPanel->setActive(true);
}

void RouteDownloadController::OnClaimCoupon() {
    if (!container || !container->u) {
        askLogin();
        return;
    }
    const engine::Ref<RouteDownloadController> self(this);
    // The code is entered some time after the tap, so the provider, route and user are read afresh
    // in the callback and not captured here.
    PopupController::populateGetUserInput(PopupType::UserInput, "coupon", "annuleren", "verzenden", [self](const std::string& code) {
        if (!self) return;
        IRouteProvider* routes = provider();
        // Coupons are redeemed through the online provider alone; with another one current the
        // user is told that there is no internet.
        if (!routes || !providerIsOnline()) {
            message(Localization::translate("error_buy_no_internet"), "ok");
            return;
        }
        if (!self->_routeObject || !self->container || !self->container->u) return;
        std::shared_ptr<RouteObject> route = self->_routeObject;
        std::shared_ptr<User> user = self->container->u;
        auto done = [self, route, user](bool ok) {
            PopupController::cancel();
            if (!ok) {
                message("De coupon was niet geldig", "ok");
                return;
            }
            // An accepted coupon just hides the button; the download still waits for its own tap.
            if (self && self->_routeObject == route && self->claimCouponButton) self->claimCouponButton->setActive(false);
        };
        PopupController::awaitManual(PopupType::Indeterminate, routes->redeemCoupon(*route, *user, code, done), nullptr);
    });
}

void RouteDownloadController::OnDelete() {
    const engine::Ref<RouteDownloadController> self(this);
    PopupController::populateConfirmCancel(
        PopupType::MessageConfirmCancel, Localization::translate("are_you_sure_you_want_to_delete"), [self](bool confirm) {
            if (!confirm || !self || !self->_routeObject) return;
            // This dialog has no button text and stays up until done cancels it, so done has to
            // cancel even when the panel is gone or shows another route.
            PopupController::populateDismiss(PopupType::Indeterminate, "", "", nullptr);
            std::shared_ptr<RouteObject> route = self->_routeObject;
            auto done = [self, route] {
                if (self && self->_routeObject == route && self->startPanel) self->startPanel->setActive(false);
                PopupController::cancel();
            };
            // The manager keeps the files that other routes share with this one.
            if (self->manager) self->manager->deleteRouteDependencies(*route, done);
            else if (IRouteProvider* routes = provider()) routes->deleteRouteDependencies(*route, done);
        });
}

void RouteDownloadController::StartRoute() {
    if (!_routeObject) return;
    if (!_routeObject->tutorials.empty()) {
        // A tutorial once found is kept for later starts while its object lives. The search runs
        // through all loaded objects, so with several tutorials the last one visited is used.
        if (!routeTutorialController) {
            for (engine::GameObject* object : engine().allObjects()) {
                if (auto* tutorial = object->getComponent<RouteTutorialController>()) routeTutorialController = tutorial;
            }
        }
        if (routeTutorialController) routeTutorialController->gameObject()->setActive(true);
    }
    // The map, the panel flag and the POI panel are set up before OnStartRoute is raised, so its
    // listeners find the route in place. Until poiController has its ro, marker taps are ignored
    // as having no running route.
    if (mapController) mapController->intializeRouteObject(_routeObject);
    if (controller) controller->OnShowRouteMap();
    if (poiController) poiController->ro = _routeObject;
    if (OnStartRoute) OnStartRoute->Raise();
}
