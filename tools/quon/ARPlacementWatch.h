#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "placeablestoolkit/placeables/PlacementStrategy.h"

namespace engine {
class Engine;
}

namespace RerivavOveda::PlaceablesToolkit {
class AbstractPlaceablesManager;
struct ARSceneSetup;
}

namespace quoncli {

// One --place: a template of a content package, its placement strategy and the placeable's
// settings (field names without "m_", any case, e.g. PositionY=0.5 or Silhouette=Shade).
struct ARPlacementRequest {
    std::string text;     // as given
    std::string package;  // a package file, or the name of a package in the device's cache
    std::string templateName;
    RerivavOveda::PlaceablesToolkit::PlacementStrategy strategy{};
    std::vector<std::pair<std::string, std::string>> settings;
};

// What the top-down picture shows of a placement.
struct ARPlacedObject {
    std::string name;
    glm::vec3 position{0.0f};
    std::optional<glm::vec3> anchor;
};

// Places content packages' templates through the AR scene's placeables manager while a
// world script plays, and tells each step through `tell(kind, value, position, rotation)`:
// the placement starting, the preview shown and moved, a confirming tap (or one before any
// preview), the instance placed at its pose, anchored (free or to a plane), its scale and
// its report to the caller. Packages are put into the device's package cache and loaded
// from there, as the app loads a POI's content.
class ARPlacementWatch {
public:
    using Tell = std::function<void(std::string kind, std::string value, std::vector<double> position,
                                    std::vector<double> rotation)>;

    // "PACKAGE:TEMPLATE@STRATEGY[,key=value...]"; nothing, with the reason, when it is not.
    static std::optional<ARPlacementRequest> parse(const std::string& text, std::string* error);
    // The settings' keys, for --help.
    static std::string settingsHelp();

    ARPlacementWatch(engine::Engine& engine, std::vector<ARPlacementRequest> requests, Tell tell);
    ARPlacementWatch(const ARPlacementWatch&) = delete;
    ARPlacementWatch& operator=(const ARPlacementWatch&) = delete;
    ~ARPlacementWatch();

    // Before the AR scene is built: loads the packages and makes the placeables; false, with
    // the reason, when a package, template or picture is missing or a setting is refused.
    bool load(std::string* error);
    // Starts every placement in the AR scene, through its placeables manager or the one given
    // (the marker mode's).
    void begin(const RerivavOveda::PlaceablesToolkit::ARSceneSetup& ar,
               RerivavOveda::PlaceablesToolkit::AbstractPlaceablesManager* manager = nullptr);
    std::vector<ARPlacedObject> placed() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quoncli
