#pragma once

#include <string_view>

namespace engine {
class Engine;
class Scene;
class SceneManager;
}  // namespace engine

// The editor content of the app's first scene, which stays loaded for the run: the
// "GameControl" object with the download manager, the caching facade, both route providers,
// the factory that chooses between them, the analytics front and the app manager; its
// "LanguageData" child carrying the language source; the popups and their overlay parent
// (PopupLayer); and the data assets they share. With an apps/projects service configured
// (apps.api_url) "GameControl" also holds the project delivery and an application
// controller that loads the app's projects without downloading any. The
// assets are also listed in the engine's Resources under their names, so screens and the
// front end find the same instances.
class RootScene {
public:
    static constexpr std::string_view NAME = "SplashScene";
    static constexpr std::string_view GAME_CONTROL = "GameControl";
    static constexpr std::string_view LANGUAGE_DATA = "LanguageData";
    // Names of the shared data assets in Resources.
    static constexpr std::string_view CONTAINER = "QuonContainer";
    static constexpr std::string_view LOADED_EVENT = "LoadedEvent";
    static constexpr std::string_view LOGGED_IN_EVENT = "LoggedInEvent";
    static constexpr std::string_view POP_EVENT = "OnPop";
    static constexpr std::string_view POP_COMPLETED_EVENT = "OnPopCompleted";
    static constexpr std::string_view PRELOAD_SCENE_EVENT = "OnPreloadScene";
    static constexpr std::string_view PROGRESS = "ProgressFloat";
    static constexpr std::string_view ROUTE_PROGRESS = "RouteProgressFloat";
    static constexpr std::string_view IMAGES_PROGRESS = "ImagesFloat";
    // What the popups' progress dialog shows; downloads write it.
    static constexpr std::string_view DOWNLOAD_PROGRESS = "DownloadProgress";

    // The built-in Dutch translation of the app's fixed terms.
    static std::string_view defaultTranslation();

    // Registers the scene's builder.
    static void registerWith(engine::SceneManager& scenes);
    // Registers the builder and loads the scene as the engine's root scene.
    static engine::Scene* load(engine::Engine& engine);

private:
    static void build(engine::Scene& scene);
};
