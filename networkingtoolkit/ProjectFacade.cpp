/*
 * Keeps the current provider and the download manager in a service of the running engine, where
 * the static accessors find them. On awake the facade fills that service, and each update checks
 * reachability again and switches provider if needed. A caller that keeps the pointer from
 * Instance keeps the old provider after a switch, so it should be asked for anew.
 */
#include "networkingtoolkit/ProjectFacade.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace RerivavOveda::NetworkingToolkit::Providers {

namespace {

// What the facade publishes, kept per engine.
struct FacadeState {
    engine::Ref<ProjectProvider> instance;
    engine::Ref<NetworkingCore::DownloadManagement::DownloadManager> downloadManager;
};

// The reading side: it creates nothing, so asking without an engine or before any facade gives
// null.
FacadeState* stateOf(engine::Engine* engine) { return engine ? engine->findService<FacadeState>() : nullptr; }

// The writing side: creates the state on first use and hands out the same one afterwards.
FacadeState& stateFor(engine::Engine& engine) {
    if (FacadeState* state = engine.findService<FacadeState>()) return *state;
    return engine.addService(std::make_shared<FacadeState>());
}

bool isReachable(engine::Engine& engine) {
    return engine.application().internetReachability() != engine::NetworkReachability::NotReachable;
}

}  // namespace

ProjectProvider* ProjectFacade::Instance() {
    FacadeState* state = stateOf(engine::Engine::current());
    return state ? state->instance.get() : nullptr;
}

NetworkingCore::DownloadManagement::DownloadManager* ProjectFacade::DownloadManager() {
    FacadeState* state = stateOf(engine::Engine::current());
    return state ? state->downloadManager.get() : nullptr;
}

void ProjectFacade::awake() {
    FacadeState& state = stateFor(engine());
    // Looked up on the facade's own object. When it is missing, a provider is still selected, but
    // DownloadManager() returns null.
    state.downloadManager = getComponent<NetworkingCore::DownloadManagement::DownloadManager>();
    if (!state.downloadManager) engine::Log::warning("The project facade has no download manager beside it", this);
    select(isReachable(engine()));
}

void ProjectFacade::update() { select(isReachable(engine())); }

void ProjectFacade::select(bool reachable) {
    FacadeState& state = stateFor(engine());
    // The casts give both branches one pointer type, which the conditional operator needs. A
    // reference left unset in the scene makes the result null, and Instance() then returns null.
    ProjectProvider* wanted = reachable ? static_cast<ProjectProvider*>(m_OnlineProvider.get())
                                        : static_cast<ProjectProvider*>(m_OfflineProvider.get());
    if (state.instance.get() != wanted) state.instance = wanted;
}

}  // namespace RerivavOveda::NetworkingToolkit::Providers
