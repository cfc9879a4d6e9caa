#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class MapController;
class RouteObject;

namespace quoncli {

class QuonSession;

// The map screen of a loaded session, as quon map, the demo and the check's report draw it:
// the "ZoomableMap" scene opened on a fixed clock (so the same data draws the same picture),
// the overview or a route's mode with its zoom fit run to its end, the markers and clusters
// settled, and the picture drawn by MapPicture. Each open() starts from a fresh scene.
class MapRun {
public:
    explicit MapRun(QuonSession& session);

    // Opens the map screen anew in its overview; false with the reason.
    bool open(std::string* error);
    // Puts the open map in the route's mode (its POIs and line as the route holds them) and
    // waits for its zoom fit; false with the reason.
    bool showRoute(std::shared_ptr<RouteObject> route, std::string* error);
    // After the zoom fit: this zoom instead.
    void setZoom(float zoom);
    // Lets the markers and clusters settle, then draws; nothing, with the reason, when it cannot.
    std::optional<std::string> picture(std::string* error);
    bool write(const std::filesystem::path& file, std::string* error);

    MapController& map() { return *map_; }
    // The clusters that hold markers now.
    int clusters() const;
    // "Map: route 1003, zoom 18.29, 14 markers, 0 clusters" (routeId 0: the overview).
    std::string summary(int routeId) const;

    // The route's POIs and line from the route provider, without its media.
    static bool fetchDetails(QuonSession& session, RouteObject& route, std::string* error);

private:
    void settle();

    QuonSession& session_;
    MapController* map_ = nullptr;
};

}  // namespace quoncli
