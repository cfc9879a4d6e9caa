/*
 * Registers the scene's builder where the scene manager has none of that name, then loads the
 * scene while the session keeps the engine running.
 */
#include "tools/quon/ScreenScene.h"

#include <string>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "tools/quon/QuonSession.h"

namespace quoncli {

bool ScreenScene::open(QuonSession& session, Registration registerWith, std::string_view name) {
    engine::SceneManager& scenes = session.engine().scenes();
    if (!scenes.hasBuilder(std::string(name))) registerWith(scenes);
    auto loading = scenes.loadAsync(std::string(name));
    if (!session.runUntil([&] { return loading->isDone(); }) || loading->failed()) {
        fmt::print(stderr, "quon: the {} screen did not open\n", name);
        return false;
    }
    // Its components start in the next frame.
    int frames = 0;
    // The count makes the condition true on its third test, when frames reaches 3.
    session.runUntil([&] { return ++frames > 2; });
    return true;
}

}  // namespace quoncli
