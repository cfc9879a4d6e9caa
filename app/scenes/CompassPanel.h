#pragma once

#include <string_view>

namespace engine {
class Engine;
class Transform;
}  // namespace engine

class CompassArrow;

// The editor content of the treasure-hunt compass, for the screen that shows it (the map
// scene): the "TreasureHuntPanel" (hidden until a treasure hunt starts) with the four dial
// layers, the needle and the debug needle and the five read-outs; the "DeviceOrientationPanel"
// asking to turn the phone; and beside them the "Compass" object with its CompassArrow and
// the "found" sound. The arrow hears the route start and stop events and raises OnPush, the shared
// data assets of those names in Resources (made when the root scene has none).
class CompassPanel {
public:
    static constexpr std::string_view TREASURE_HUNT_PANEL = "TreasureHuntPanel";
    static constexpr std::string_view DEVICE_ORIENTATION_PANEL = "DeviceOrientationPanel";
    static constexpr std::string_view COMPASS = "Compass";
    static constexpr std::string_view ROUTE_START_EVENT = "OnRouteStart";
    static constexpr std::string_view ROUTE_STOP_EVENT = "OnRouteStop";
    static constexpr std::string_view PUSH_EVENT = "OnPush";

    // Builds the panels under parent (the scene's root when null) and gives the arrow.
    static CompassArrow* build(engine::Engine& engine, engine::Transform* parent = nullptr);
};
