#pragma once

#include <string_view>

namespace engine {
class Scene;
class SceneManager;
}  // namespace engine

// The editor content of the AR camera scene, "ARFoundation": the AR scene set-up of the
// placeables toolkit (session, origin with the AR camera, the framework's managers, the
// lifecycle, image target, gesture and placeables managers, the configuration asset). Screens
// that add to the AR scene call build from their own builder.
class ARFoundationScene {
public:
    static constexpr std::string_view NAME = "ARFoundation";

    static void registerWith(engine::SceneManager& scenes);
    static void build(engine::Scene& scene);
};
