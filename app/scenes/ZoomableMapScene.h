#pragma once

#include <string_view>

namespace engine {
class Engine;
class GameObject;
class Scene;
class SceneManager;
class Transform;
}  // namespace engine

// The editor content of the map scene: the top-down "TransitionCamera", the "Map" object with
// its MapView and MapController, the two marker parents, the route line and the marker
// template (kept under an inactive holder, so the template itself takes no part). The
// container and the map's events are the shared data assets of Resources; the filter and
// the bottom panel are bound by the screens that bring them.
class ZoomableMapScene {
public:
    static constexpr std::string_view NAME = "ZoomableMap";
    static constexpr std::string_view MAP = "Map";
    static constexpr std::string_view CAMERA = "TransitionCamera";
    static constexpr std::string_view GLOBAL_MARKERS = "GlobalMarkers";
    static constexpr std::string_view ROUTE_MARKERS = "RouteMarkers";
    static constexpr std::string_view ROUTE_LINE = "RouteLine";
    static constexpr std::string_view MARKER_TEMPLATE = "MarkerPin";
    // Names of the map's event assets in Resources.
    static constexpr std::string_view POI_TOGGLE_EVENT = "OnPoiToggle";
    static constexpr std::string_view PROJECT_TOGGLE_EVENT = "OnProjectToggle";
    static constexpr std::string_view MAP_LOADED_EVENT = "OnMapLoaded";
    // Height of the camera above the map and half the height of its view, world units.
    static constexpr float CAMERA_HEIGHT = 500.0f;
    static constexpr float CAMERA_HALF_HEIGHT = 360.0f;
    // Side of a marker's face and trigger in the template's units (a marker stands at
    // scale 10, so markers closer than 40 world units cluster).
    static constexpr float MARKER_SIZE = 4.0f;

    static void registerWith(engine::SceneManager& scenes);
    // The scene's content; screens that add to the map scene call it from their builder.
    static void build(engine::Scene& scene);
    // The marker template's object tree under parent, as the map's markers need it.
    static engine::GameObject* buildMarkerTemplate(engine::Engine& engine, engine::Transform* parent);
};
