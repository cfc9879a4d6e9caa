// Figures of the map screen:
//   map-update-2000-markers-vs-frame  one map update of the generated large sample app (2000
//                                     starting points): MapController.OnUpdate placing every
//                                     marker and cluster, plus the physics step after it that
//                                     finds the markers' contacts, against the time of one frame
//                                     at 60 frames per second. Target: at most 0.25.
//   map-theme-switch-vs-frame         all routes to one theme while the map shows them: about
//                                     2,600 removals from the filter's set, each handled by the
//                                     map's markers, against the same frame (for information).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/map/IFilterableSource.h"
#include "app/map/MapController.h"
#include "app/map/MarkerClusterHost.h"
#include "app/route/records/QuonApp.h"
#include "bench/app/GeneratedApp.h"
#include "app/scenes/RootScene.h"
#include "app/scenes/ZoomableMapScene.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/map/MapView.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kThemes = 50;
constexpr int kRoutesPerTheme = 53;  // three of every four routes have a starting point of their own: 2000
constexpr int kRounds = 200;
constexpr int kSwitchRounds = 5;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kTarget = 0.25;

}  // namespace

int main() {
    const auto device = std::filesystem::temp_directory_path() / ("quon-bench-map-" + std::to_string(::getpid()));
    std::filesystem::remove_all(device);
    engine::Log::setEcho(false);
    double best = 0, themeSwitch = 0;  // ms
    std::size_t markers = 0, clusters = 0, removals = 0;
    {
        engine::Engine engine(device);
        engine.useFixedClock(1.0 / 60.0);
        auto container = std::make_shared<QuonContainer>(std::string(RootScene::CONTAINER));
        engine.resources().add(std::string(RootScene::CONTAINER), container);
        container->fromQuonApp(benchapp::generatedApp(kThemes, kRoutesPerTheme));
        ZoomableMapScene::registerWith(engine.scenes());
        engine.scenes().loadAsync(std::string(ZoomableMapScene::NAME));
        MapController* map = nullptr;
        engine.stepUntil([&] {
            engine::GameObject* mapObject = engine.find(std::string(ZoomableMapScene::MAP));
            map = mapObject ? mapObject->getComponent<MapController>() : nullptr;
            return map && map->m_AbstractMap && map->m_AbstractMap->isInitialized();
        }, 100);
        if (!map) {
            std::fprintf(stderr, "the map did not open\n");
            return 1;
        }
        // The overview as the visitor first sees it: the fit done, the clusters formed.
        engine.stepUntil([&] { return map->runningAnimations() == 0; }, 20000);
        engine.step(10);
        engine::Log::clearCaptured();
        markers = map->_spawnedObjects.size();
        for (auto* c : engine.findObjectsOfType<MarkerClusterHost>()) clusters += c->GetMarkers().empty() ? 0 : 1;

        platform::MapView& view = *map->m_AbstractMap;
        engine::PhysicsWorld& physics = engine::PhysicsWorld::of(engine);
        const platform::GeoCoordinate centre = view.centerLatitudeLongitude();
        std::vector<double> times;
        for (int i = 0; i < kRounds; ++i) {
            // A small pan, to and fro, as a finger drags the map.
            view.setCenterLatitudeLongitude({centre.x + 0.0002 * (i % 2), centre.y + 0.0002 * (i % 2)});
            const auto start = Clock::now();
            view.updateMap();
            physics.step();
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            engine::Log::clearCaptured();
        }
        std::sort(times.begin(), times.end());
        best = times[times.size() / 2];  // the median round

        times.clear();
        const std::string theme = container->getThemes().front().theme.name;
        auto* filters = dynamic_cast<IFilterableSource*>(map->m_FilterController.get());
        if (!filters) {
            std::fprintf(stderr, "the map has no filter\n");
            return 1;
        }
        for (int i = 0; i < kSwitchRounds; ++i) {
            container->SetSelectedTheme("all_routes");
            engine.step();
            const std::size_t before = filters->GetFilterables().Count();
            const auto start = Clock::now();
            container->SetSelectedTheme(theme);
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            removals = before - filters->GetFilterables().Count();
            engine::Log::clearCaptured();
        }
        std::sort(times.begin(), times.end());
        themeSwitch = times[times.size() / 2];
    }
    std::filesystem::remove_all(device);
    const double ratio = best / kFrameMs;
    std::printf("figure map-update-2000-markers-vs-frame ratio %.3f (ours %.3f ms for %zu markers in %zu clusters, "
                "frame %.3f ms)\n",
                ratio, best, markers, clusters, kFrameMs);
    if (ratio > kTarget) std::printf("  above the target of %.2f of a frame\n", kTarget);
    std::printf("figure map-theme-switch-vs-frame ratio %.3f (ours %.3f ms for %zu removals, frame %.3f ms)\n",
                themeSwitch / kFrameMs, themeSwitch, removals, kFrameMs);
    return 0;
}
