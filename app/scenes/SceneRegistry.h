#pragma once

namespace engine {
class SceneManager;
}

// Names every scene the app can show: each screen's builder stays with its screen's code
// and is registered here, so the switcher can load any of them by name (and only them:
// names never select files).
class SceneRegistry {
public:
    static void registerAll(engine::SceneManager& scenes);
};
