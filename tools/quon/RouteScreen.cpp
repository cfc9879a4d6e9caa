#include "tools/quon/RouteScreen.h"

#include <fmt/format.h>

#include "app/route/records/RouteObject.h"
#include "app/scenes/RouteDetailLayer.h"
#include "app/screens/routes/RouteDownloadController.h"
#include "app/shared/PopupController.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tools/quon/Commands.h"
#include "tools/quon/PopupPresenter.h"

namespace quoncli {

std::unique_ptr<RouteScreen> RouteScreen::open(int* status) {
    auto screen = std::make_unique<RouteScreen>();
    screen->session_ = Commands::openSession(status);
    if (!screen->session_) return nullptr;
    engine::Engine& engine = screen->session_->engine();
    screen->session_->runUntil([&] {
        engine::GameObject* found = engine.find(std::string(RouteDetailLayer::PANEL));
        screen->panel_ = found ? found->getComponent<RouteDownloadController>() : nullptr;
        return screen->panel_ != nullptr;
    });
    if (!screen->panel_) {
        fmt::print(stderr, "quon: the map screen did not open\n");
        if (status) *status = EXIT_FAILURE_;
        return nullptr;
    }
    return screen;
}

std::shared_ptr<RouteObject> RouteScreen::show(int routeId) {
    for (const auto& route : session_->container().getAllRoutes()) {
        if (route->id != routeId) continue;
        panel_->setRouteObject(route);
        panel_->CheckRouteCachedState();
        settle();
        return route;
    }
    fmt::print(stderr, "quon: route {} is not one of the app's routes\n", routeId);
    return nullptr;
}

bool RouteScreen::settle() {
    // A dialog may open on the frame its predecessor closes: look past that frame.
    int quiet = 0;
    return session_->runUntil([&quiet] {
        PopupController* popups = PopupController::instance.get();
        bool open = false;
        if (popups) {
            for (const auto* dialog : {&popups->DownloadProgressDialog, &popups->IndeterminateDialog,
                                       &popups->DismissableDialog, &popups->ConfirmCancelDialog, &popups->UserInputDialog}) {
                open = open || (*dialog && (*dialog)->activeInHierarchy());
            }
        }
        quiet = open ? 0 : quiet + 1;
        return quiet > 2;
    });
}

bool RouteScreen::startShown() const { return panel_->startPanel && panel_->startPanel->activeSelf(); }

bool RouteScreen::couponShown() const { return panel_->claimCouponButton && panel_->claimCouponButton->activeSelf(); }

}  // namespace quoncli
