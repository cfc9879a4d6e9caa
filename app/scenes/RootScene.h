#pragma once

#include <string_view>

#include <memory>

namespace Generics::Events {
class GameEvent;
}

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
    // Navigation: screens raise "OnPush" with a scene name and "OnPop"; the map and the AR
    // scene raise their readiness events once they can be shown.
    static constexpr std::string_view PUSH_EVENT = "OnPush";
    static constexpr std::string_view MAP_LOADED_EVENT = "OnMapLoaded";
    static constexpr std::string_view AR_SCENE_LOADED_EVENT = "OnARSceneLoaded";
    static constexpr std::string_view CHANGE_COLOR_EVENT = "ChangeColorEvent";
    static constexpr std::string_view VERSION_INFO = "QuonVersionInfo";
    // The first screen once every manager has loaded (setting app.first_scene).
    static constexpr std::string_view FIRST_SCENE_SETTING = "app.first_scene";
    static constexpr std::string_view FIRST_SCENE = "ZoomableMap";

    // The built-in Dutch translation of the app's fixed terms.
    static std::string_view defaultTranslation();

    // Registers the scene's builder.
    static void registerWith(engine::SceneManager& scenes);
    // Registers every scene's builder and loads this one as the engine's root scene.
    static engine::Scene* load(engine::Engine& engine);

private:
    static void build(engine::Scene& scene);
    // The switcher with its transition layer, bound to the navigation events.
    static void buildNavigation(engine::Engine& engine, std::shared_ptr<Generics::Events::GameEvent> loaded,
                                std::shared_ptr<Generics::Events::GameEvent> pop);
};
