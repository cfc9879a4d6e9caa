#pragma once

#include <string_view>

namespace engine {
class Engine;
}
class MapController;
class RouteDownloadController;

// The map screen's route detail panel: its animator flags, the download, coupon, start and
// delete buttons and the start panel, with the download controller bound to the map, the
// container and the popup service's progress bar. The map scene's builder adds it.
class RouteDetailLayer {
public:
    static constexpr std::string_view CANVAS = "RouteDetailCanvas";
    static constexpr std::string_view PANEL = "RouteDetailPanel";
    static constexpr std::string_view BACK_TO_OVERVIEW = "BackToOverview";
    static constexpr std::string_view START_PANEL = "StartPanel";
    static constexpr std::string_view START_BUTTON = "StartButton";
    static constexpr std::string_view DELETE_BUTTON = "DeleteButton";
    static constexpr std::string_view DOWNLOAD_BUTTON = "DownloadButton";
    static constexpr std::string_view CLAIM_COUPON_BUTTON = "ClaimCouponButton";
    // Names of the panel's event assets in Resources.
    // The route start event, the one the compass hears.
    static constexpr std::string_view START_ROUTE_EVENT = "OnRouteStart";
    static constexpr std::string_view MENU_TOGGLE_EVENT = "OnMenuToggle";
    static constexpr std::string_view ACCOUNT_CLICK_EVENT = "OnAccountClick";

    static RouteDownloadController* build(engine::Engine& engine, MapController* map);
};
