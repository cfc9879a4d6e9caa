/*
 * Loads the named scene in a routine and raises OnLoadComplete once it is in place, or at once
 * when loading is skipped.
 */
#include "placeablestoolkit/debugging/UISceneLoader.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace RerivavOveda::PlaceablesToolkit {

void UISceneLoader::start() {
    if ((m_SkipInEditor && engine().application().isEditor()) || m_SceneName.empty()) {
        OnLoadComplete.invoke();
        return;
    }
    startRoutine(Load());
}

engine::Routine UISceneLoader::Load() {
    // The copy keeps the messages on the scene that was asked for, even if m_SceneName changes
    // during the wait.
    const std::string name = m_SceneName;
    auto operation = engine().scenes().loadAsync(name, engine::LoadSceneMode::Additive);
    co_await *operation;
    if (operation->failed() || !operation->scene()) {
        engine::Log::error(std::string(LOG_PREFIX) + name + " could not be loaded", this);
        co_return;
    }
    engine::Log::info(name + " loaded", this);
    // Done before the event, so its listeners run with the new scene already set as active.
    engine().scenes().setActiveScene(operation->scene());
    OnLoadComplete.invoke();
}

}  // namespace RerivavOveda::PlaceablesToolkit
