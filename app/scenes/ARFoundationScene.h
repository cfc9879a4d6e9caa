#pragma once

#include <string_view>

namespace engine {
class Scene;
class SceneManager;
}  // namespace engine

// The editor content of the AR camera scene, "ARFoundation": the plane-based AR set-up of the
// placeables toolkit under "ARFoundation" (session, origin with the AR camera, the framework's
// managers, the lifecycle, image target, gesture and placeables managers, the configuration
// asset; off until started), the marker SDK's camera under "Vuforia" (off until started),
// "AREnabler" starting one of them, and "PoiPlacement" with its audio source, final-video
// player, video screen template and interface ("PoiCanvas"), InstantiateAR bound to the
// scene-loaded event AREnabler raises. Screens that add to the AR scene call build from their
// own builder.
class ARFoundationScene {
public:
    static constexpr std::string_view NAME = "ARFoundation";
    static constexpr std::string_view FOUNDATION = "ARFoundation";
    static constexpr std::string_view VUFORIA = "Vuforia";
    static constexpr std::string_view ENABLER = "AREnabler";
    static constexpr std::string_view PLACEMENT = "PoiPlacement";
    static constexpr std::string_view STATE_LOST_EVENT = "OnTrackingStateLost";
    static constexpr std::string_view STATE_FOUND_EVENT = "OnTrackingStateFound";
    static constexpr std::string_view VUFORIA_TRIGGER_EVENT = "OnVuforiaInitialized";
    // The placement's bounds, as the scene sets them (metres; scale factors).
    static constexpr float MIN_DISTANCE = 5.0f;
    static constexpr float MAX_DISTANCE = 50.0f;
    static constexpr float MIN_VIDEO_HEIGHT = -1.0f;
    static constexpr float MAX_VIDEO_HEIGHT = 3.0f;
    static constexpr float MIN_VIDEO_SCALE = 0.5f;
    static constexpr float MAX_VIDEO_SCALE = 4.0f;

    static void registerWith(engine::SceneManager& scenes);
    static void build(engine::Scene& scene);
};
