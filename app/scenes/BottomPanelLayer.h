#pragma once

#include <memory>
#include <string_view>

namespace engine {
class AnimatorController;
class Engine;
}  // namespace engine
class BottomPanelController;
class MapController;
class RouteDownloadController;

// The map screen's two bottom panels and the stop-route button. The overview panel (title,
// teaser, header image, distance and time, the previous/next buttons of a starting point, the
// detail button, a retailer's call, website and directions buttons) fills the detail view
// that the route detail layer holds; the POI panel shows a running route's tapped POI. The map
// hands its marker taps to the overview panel and raises the POI toggle the POI panel hears;
// the route start and stop events close them. The map scene's builder adds it after the route
// detail layer.
class BottomPanelLayer {
public:
    static constexpr std::string_view CANVAS = "BottomPanelCanvas";
    static constexpr std::string_view PANEL = "BottomPanel";
    static constexpr std::string_view POI_PANEL = "PoiPanel";
    static constexpr std::string_view STOP_ROUTE_BUTTON = "StopRouteButton";
    static constexpr std::string_view DETAIL_BUTTON = "DetailButton";
    static constexpr std::string_view PREVIOUS_BUTTON = "Previous";
    static constexpr std::string_view NEXT_BUTTON = "Next";
    static constexpr std::string_view CALL_BUTTON = "Call";
    static constexpr std::string_view WEBSITE_BUTTON = "Website";
    static constexpr std::string_view DIRECTIONS_BUTTON = "Directions";
    static constexpr std::string_view OPEN_CAMERA_BUTTON = "OpenCamera";
    // The detail view's pieces, under the route detail panel.
    static constexpr std::string_view DETAIL_TITLE = "DetailTitle";
    static constexpr std::string_view DETAIL_BODY = "DetailBody";
    static constexpr std::string_view DETAIL_TIME = "DetailTimeWidget";
    static constexpr std::string_view DETAIL_DISTANCE = "DetailDistanceWidget";

    static BottomPanelController* build(engine::Engine& engine, MapController* map, RouteDownloadController* download);
    // States "Hide" (first) and "Show", each left on the other's trigger.
    static std::shared_ptr<engine::AnimatorController> showHideController(std::string_view name);
};
