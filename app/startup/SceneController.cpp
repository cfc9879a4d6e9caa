/*
 * Switches scenes in a routine that suspends at the end of the frame and again while the new scene
 * loads. The name of the last requested scene is kept as a service of the engine, and it decides
 * whether there is anything to cover and unload. The cover goes up before the unloading starts and
 * comes down once the load has ended.
 */
#include "app/startup/SceneController.h"

#include <memory>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/ScreenCapture.h"

namespace RerivavOveda::NetworkingToolkit::Samples {

namespace {

struct CurrentScene {
    std::string name;
};

}  // namespace

// The service is created with an empty name on first use. An engine must be current, since its
// pointer is dereferenced untested.
std::string& SceneController::m_CurrentScene() {
    engine::Engine& engine = *engine::Engine::current();
    if (auto* current = engine.findService<CurrentScene>()) return current->name;
    return engine.addService(std::make_shared<CurrentScene>()).name;
}

void SceneController::endTransition() {
    if (m_TransitionCanvas) m_TransitionCanvas->setActive(false);
    if (m_ControlCamera) m_ControlCamera->gameObject()->setActive(false);
}

engine::Routine SceneController::LoadScene(std::string newScene, bool unloadPrevious) {
    engine::SceneManager& scenes = engine().scenes();
    if (unloadPrevious && !m_CurrentScene().empty()) {
        // The capture waits for the end of the frame so that the picture holds a fully drawn one.
        co_await engine::EndOfFrame{};
        if (m_TransitionImage) m_TransitionImage->setTexture(engine::ScreenCapture::CaptureScreenshotAsTexture(engine()));
        if (m_TransitionCanvas) m_TransitionCanvas->setActive(true);
        if (m_ControlCamera) m_ControlCamera->gameObject()->setActive(true);
        const engine::Scene* own = gameObject()->scene();
        for (engine::Scene* loaded : scenes.loadedScenes()) {
            // Unloading the controller's own scene would take away the object that runs this
            // routine.
            if (loaded->isRoot() || (own && loaded->name() == own->name())) continue;
            scenes.unloadAsync(loaded);
        }
    }
    auto load = scenes.loadAsync(newScene, engine::LoadSceneMode::Additive);
    // Set before the load is awaited, so it names the requested scene even if that load fails.
    m_CurrentScene() = newScene;
    co_await load;
    // Comes before the failure test so that the cover is removed in both cases.
    endTransition();
    if (load->failed() || !load->scene()) {
        engine::Log::error(fmt::format("{} Scene {} could not be loaded", LOG_TAG, newScene), this);
        co_return;
    }
    scenes.setActiveScene(load->scene());
}

}  // namespace RerivavOveda::NetworkingToolkit::Samples
