#pragma once

#include <string_view>

namespace engine {
class Engine;
}
class BottomPanelController;
class MapController;
class RouteDownloadController;
class RouteListController;

// The map screen's route list and filter panel: the list with its search field and its
// three entry templates, and the filter with a toggle per route kind, for the retailers
// and for the app POIs, the category toggles' parent and template, and the button that
// closes the panel and shows how many locations are in. The map follows the filter. The
// map scene's builder adds it after the route panels, whose controllers the taps reach.
class RouteListLayer {
public:
    static constexpr std::string_view CANVAS = "RouteListCanvas";
    static constexpr std::string_view LIST = "RouteList";
    static constexpr std::string_view CONTENT = "Content";
    static constexpr std::string_view SEARCH_FIELD = "SearchField";
    static constexpr std::string_view FILTER_PANEL = "FilterPanel";
    static constexpr std::string_view CATEGORIES = "RetailerCategories";
    static constexpr std::string_view CLOSE_FILTERS = "CloseFiltersButton";
    // The filter toggles, each with its check mark as child 0.
    static constexpr std::string_view ROUTES_TOGGLE = "RoutesToggle";
    static constexpr std::string_view WALKING_TOGGLE = "WalkingToggle";
    static constexpr std::string_view BIKE_TOGGLE = "BikeToggle";
    static constexpr std::string_view CAR_TOGGLE = "CarToggle";
    static constexpr std::string_view RETAILERS_TOGGLE = "RetailersToggle";
    static constexpr std::string_view APP_POIS_TOGGLE = "AppPoisToggle";

    static RouteListController* build(engine::Engine& engine, MapController* map, RouteDownloadController* download,
                                      BottomPanelController* bottomPanel);
};
