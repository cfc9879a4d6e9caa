#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/shared/GameEvent.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

class MapController;
class POIBottomPanelController;
class QuonContainer;
class RouteDetailPanelController;
class RouteObject;
class RouteTutorialController;
namespace ApiManagement {
class QuonManager;
}

// The route detail panel's download side: whether the shown route is on the device and still
// to be acquired, its acquisition, the download (asking before mobile data and before the
// size), coupons, deleting and starting the route on the map. Server work goes through the
// current route provider, every dialog through the popup service.
class RouteDownloadController : public engine::ComponentOf<RouteDownloadController> {
public:
    static constexpr const char* LOG_TAG = "[RouteDownloadController] ";

    engine::Ref<engine::GameObject> loadingCanvas;
    engine::Ref<engine::GameObject> m_BackToOverview;
    engine::Ref<MapController> mapController;
    std::shared_ptr<Generics::Events::GameEvent> OnStartRoute;
    std::shared_ptr<Generics::Events::GameEvent> OnMenuToggle;
    std::shared_ptr<Generics::Events::GameEvent> OnAccountClick;
    std::shared_ptr<Generics::Events::GameEvent> OnChangeColor;
    engine::Ref<engine::GameObject> startPanel;
    // Taken from this object when the component is enabled.
    engine::Ref<RouteDetailPanelController> controller;
    // Its object is activated when a started route has tutorials. The tutorial lives in a
    // scene of its own: unset, it is looked up among the loaded objects at the start.
    engine::Ref<RouteTutorialController> routeTutorialController;
    // Gets the started route as its running route.
    engine::Ref<POIBottomPanelController> poiController;
    std::shared_ptr<QuonContainer> container;
    engine::Ref<engine::GameObject> claimCouponButton;
    // Taken from "GameControl" when the component is enabled.
    engine::Ref<ApiManagement::QuonManager> manager;
    engine::Ref<engine::Image> routeDownloadProgress;

    const std::shared_ptr<RouteObject>& routeObject() const { return _routeObject; }
    // Also the container's selected route.
    void setRouteObject(std::shared_ptr<RouteObject> route);

    void CheckRouteCachedState();
    void StartDownloadingRoute();
    void OnDownloadRoute(bool confirm);
    void OnClaimCoupon();
    void OnDelete();
    void StartRoute();
    void OnDownloadComplete();

    // The size question's figure: whole megabytes, rounded up.
    static long megabytesOf(std::int64_t bytes);

protected:
    void onEnable() override;

private:
    void CheckRouteAquisition();
    void askLogin();
    bool loggedIn() const;
    bool accountsDisabled() const;
    void verifyBytes(std::int64_t bytes, const std::function<void(bool)>& proceed);

    std::shared_ptr<RouteObject> _routeObject;
    // Set when the user declined the size question of the running download: its failed
    // completion is then no error.
    std::shared_ptr<bool> declined_;
};
