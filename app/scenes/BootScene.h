#pragma once

#include <string>
#include <string_view>

namespace engine {
class Engine;
class GameObject;
class Scene;
class SceneManager;
}  // namespace engine

namespace RerivavOveda::NetworkingToolkit {
namespace Facades {
class CachingFacade;
}
namespace Managers {
class NetworkingManager;
}
}  // namespace RerivavOveda::NetworkingToolkit

// The editor content of the project start-up's scene: the "Networking" object with the
// download manager, the caching facade, both project providers, the facade that chooses
// between them and the networking manager; the "StartUp" object with the application,
// scene and splash controllers and the start-up popup with its question and progress
// panels, the transition canvas and the control camera. The per-app fields come from the
// settings (boot.*), as an app's scene would have them set.
class BootScene {
public:
    static constexpr std::string_view NAME = "BootScene";
    static constexpr std::string_view NETWORKING = "Networking";
    static constexpr std::string_view START_UP = "StartUp";

    // Settings and their defaults (the bundled sample app's).
    static constexpr std::string_view APP_SETTING = "boot.app";                  // havenstad-citywalks
    static constexpr std::string_view VERSION_SETTING = "boot.app_version";      // 3
    static constexpr std::string_view SCENE_SETTING = "boot.initial_scene";      // CityWalkHome
    static constexpr std::string_view THEME_SETTING = "boot.theme";              // (all projects)
    static constexpr std::string_view CACHE_SETTING = "boot.cache_projects";     // true
    static constexpr std::string_view CONFIRM_SETTING = "boot.confirm_download"; // true
    static constexpr std::string_view SPLASH_SETTING = "boot.splash_scene";      // (none)

    static void registerWith(engine::SceneManager& scenes);
    // Adds both project providers, the project facade and the networking manager (with the
    // app's configuration from the settings) to an object that already holds the download
    // manager and the caching facade. The root scene uses it too, for the scanner's project.
    static RerivavOveda::NetworkingToolkit::Managers::NetworkingManager* addProjectDelivery(
        engine::GameObject& host, RerivavOveda::NetworkingToolkit::Facades::CachingFacade& caching);
    // Registers the builder and loads the scene as the engine's root scene.
    static engine::Scene* load(engine::Engine& engine);

private:
    static void build(engine::Scene& scene);
};
