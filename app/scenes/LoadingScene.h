#pragma once

#include <string_view>

namespace engine {
class SceneManager;
}

// The editor content of the first screen the switcher shows while the managers load: a
// camera and a canvas saying the app is loading.
class LoadingScene {
public:
    static constexpr std::string_view NAME = "LoadingScreen";
    static void registerWith(engine::SceneManager& scenes);
};
