#pragma once

#include <string_view>

namespace engine {
class Scene;
class SceneManager;
}  // namespace engine

// The editor content of the panorama scene, "360Texture": a camera inside an inside-out
// sphere that carries the PanoramicSphereController with its renderer and audio player,
// the final video's player, the full-screen video canvas (hidden) and the test account's
// debug panel (hidden).
class PanoramaScene {
public:
    static constexpr std::string_view NAME = "360Texture";
    static constexpr std::string_view SPHERE = "PanoramaSphere";
    static constexpr std::string_view VIDEO_CANVAS = "VideoCanvas";
    static constexpr std::string_view VIDEO_IMAGE = "VideoImage";
    static constexpr std::string_view VIDEO_PLAYER = "FinalVideoPlayer";
    static constexpr std::string_view DEBUG_PANEL = "DebugPanel";
    // The sphere's radius in world units; the camera sits at its centre.
    static constexpr float RADIUS = 50.0f;

    static void registerWith(engine::SceneManager& scenes);
    static void build(engine::Scene& scene);
};
