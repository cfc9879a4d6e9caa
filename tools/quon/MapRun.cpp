/*
 * Steps the engine by hand until the map scene reaches a steady state, then has it drawn. Opening
 * unloads an earlier map scene, loads a new one and keeps its controller in map_, which the route,
 * zoom and drawing calls then work on, so opening comes first. Route mode and opening both wait
 * for the zoom animation to end, and drawing first runs a few frames for the clusters. Failures
 * come back as false or nothing, with the reason in an optional string.
 */
#include "tools/quon/MapRun.h"

#include <fmt/format.h>

#include "app/map/MapController.h"
#include "app/map/MarkerClusterHost.h"
#include "app/route/providers/IRouteProvider.h"
#include "app/scenes/ZoomableMapScene.h"
#include "app/shared/GameEventListener.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneOperation.h"
#include "platform/map/MapView.h"
#include "tools/quon/MapPicture.h"
#include "tools/quon/QuonSession.h"

namespace quoncli {

namespace {

// Limits each single wait, not the whole run: at 1/60 s a frame, 20000 frames are about 333 s of
// engine time.
constexpr int kMaxFrames = 20000;
constexpr int kSettleFrames = 5;

// Returns false so a caller can set the reason and leave in one statement; a null error just drops
// the reason.
bool fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

}  // namespace

MapRun::MapRun(QuonSession& session) : session_(session) {}

bool MapRun::open(std::string* error) {
    engine::Engine& engine = session_.engine();
    engine.useFixedClock(1.0 / 60.0);
    ZoomableMapScene::registerWith(engine.scenes());
    const std::string name(ZoomableMapScene::NAME);
    if (engine.scenes().findLoaded(name)) {
        // The old scene has to be gone before the new one loads, because the map object is looked
        // up by name below and the old one would match too.
        auto unload = engine.scenes().unloadAsync(name);
        if (!engine.stepUntil([&] { return unload->isDone(); }, kMaxFrames)) return fail(error, "the map did not close");
    }
    // The loop below searches only while this is null, so the pointer into the unloaded scene has
    // to be cleared for the new controller to be found.
    map_ = nullptr;
    // Shared with the listener's lambda, which stays in the engine after this call returns; a
    // local counter would be gone by then.
    auto loaded = std::make_shared<int>(0);
    engine.scenes().loadAsync(name);
    const bool opened = engine.stepUntil([&] {
        if (!map_) {
            engine::GameObject* mapObject = engine.find(std::string(ZoomableMapScene::MAP));
            map_ = mapObject ? mapObject->getComponent<MapController>() : nullptr;
            if (map_) {
                // Told once the marker template is read: only then are the markers drawn as they will be.
                engine::GameObject* holder = engine.createGameObject("MapLoadedListener");
                // Lives to the end of this block, so Event and Response are both set while the
                // batch is still held.
                auto batch = engine.beginAwakeBatch();
                auto* listener = holder->addComponent<Generics::Events::GameEventListener>();
                listener->Event = map_->OnMapLoaded;
                listener->Response.addListener([loaded] { ++*loaded; });
            }
        }
        // Three things must hold in the same frame: the controller exists, its inner map is
        // initialised, and OnMapLoaded was heard at least once.
        return map_ && map_->m_AbstractMap && map_->m_AbstractMap->isInitialized() && *loaded > 0;
    }, kMaxFrames);
    if (!opened) return fail(error, "the map did not open");
    // The zoom fit runs on after loading, so opening ends only when no animation is left and the
    // zoom has its final value.
    if (!engine.stepUntil([&] { return map_->runningAnimations() == 0; }, kMaxFrames)) {
        return fail(error, "the map's zoom fit did not end");
    }
    return true;
}

// Hands the route on to the controller and steps until its animations are over. If the wait runs
// out, the map is already in the route's mode though false is returned.
bool MapRun::showRoute(std::shared_ptr<RouteObject> route, std::string* error) {
    if (!map_) return fail(error, "the map is not open");
    map_->intializeRouteObject(std::move(route));
    if (!session_.engine().stepUntil([&] { return map_->runningAnimations() == 0; }, kMaxFrames)) {
        return fail(error, "the map's zoom fit did not end");
    }
    return true;
}

// Without an open map this does nothing and reports nothing. The zoom takes effect through the map
// update that follows it.
void MapRun::setZoom(float zoom) {
    if (!map_ || !map_->m_AbstractMap) return;
    map_->m_AbstractMap->setZoom(zoom);
    map_->m_AbstractMap->updateMap();
}

// Uses map_ unchecked: picture() and write() test it and the inner map before they call this.
void MapRun::settle() {
    // Contacts form in a step, the clusters join the map in the frame after: let them.
    session_.engine().step(kSettleFrames);
    map_->m_AbstractMap->updateMap();
}

std::optional<std::string> MapRun::picture(std::string* error) {
    if (!map_ || !map_->m_AbstractMap) {
        fail(error, "the map is not open");
        return std::nullopt;
    }
    settle();
    return MapPicture::encode(*map_, error);
}

bool MapRun::write(const std::filesystem::path& file, std::string* error) {
    if (!map_ || !map_->m_AbstractMap) return fail(error, "the map is not open");
    settle();
    return MapPicture::write(*map_, file, error);
}

// Counts hosts in the whole engine, passing over those without markers: hosts holding 4, 0 and 2
// markers give 2. It does not need an open map.
int MapRun::clusters() const {
    int count = 0;
    for (MarkerClusterHost* c : session_.engine().findObjectsOfType<MarkerClusterHost>()) count += c->GetMarkers().empty() ? 0 : 1;
    return count;
}

// Works without an open map too, giving zoom 0.00 and 0 markers.
std::string MapRun::summary(int routeId) const {
    return fmt::format("Map: {}, zoom {:.2f}, {} markers, {} clusters", routeId != 0 ? fmt::format("route {}", routeId) : "overview",
                       map_ && map_->m_AbstractMap ? map_->m_AbstractMap->zoom() : 0.0f, map_ ? map_->markerCount() : 0,
                       clusters());
}

// The callback's two flags decide the result, not what run() returns: done stays false if the
// callback never came, and ok needs success without an abort. Both cases give the same message.
bool MapRun::fetchDetails(QuonSession& session, RouteObject& route, std::string* error) {
    IRouteProvider* provider = session.provider();
    if (!provider) return fail(error, "no route provider");
    bool done = false, ok = false;
    session.run(provider->getDetailsForRoute(
        *session.container().serverApp, route, [&](bool success, bool aborted, bool) { ok = success && !aborted; done = true; },
        true, nullptr, session.container().u.get(), nullptr));
    if (!done || !ok) return fail(error, fmt::format("the details of route {} could not be fetched", route.id));
    return true;
}

}  // namespace quoncli
