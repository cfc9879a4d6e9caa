#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>

#include <fmt/format.h>

#include "app/map/MapController.h"
#include "app/map/MarkerClusterHost.h"
#include "app/route/providers/IRouteProvider.h"
#include "app/scenes/ZoomableMapScene.h"
#include "app/shared/GameEventListener.h"
#include "app/state/QuonContainer.h"
#include "app/state/QuonManager.h"
#include "engine/core/Engine.h"
#include "platform/map/MapView.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/MapPicture.h"
#include "tools/quon/QuonSession.h"

namespace quoncli {

// quon map: the map screen after the start-up, drawn as its camera sees it.
class MapCommand : public QuonCommand {
public:
    std::string name() const override { return "map"; }
    std::string description() const override {
        return "open the map after the start-up (a route's mode with --route) and draw it into a PNG picture";
    }
    void configure(CLI::App& command) override {
        command.add_option("--route", route_, "show this route: its line and POIs (its details are fetched first)");
        command.add_option("--zoom", zoom_, "after the zoom fit, set this zoom (0 to 22)")->check(CLI::Range(0.0, 22.0));
        command.add_option("-o,--output", output_, "the PNG picture to write")->required();
    }

    int run(const CommandContext&) override {
        int status = EXIT_OK;
        std::unique_ptr<QuonSession> session = Commands::openSession(&status);
        if (!session) return status;
        engine::Engine& engine = session->engine();
        installTemplate(engine);

        std::shared_ptr<RouteObject> route;
        if (route_ != 0) {
            route = findRoute(session->container());
            if (!route) {
                fmt::print(stderr, "quon: route {} is not one of the app's routes\n", route_);
                return EXIT_FAILURE_;
            }
            if (!fetchDetails(*session, *route)) return EXIT_FAILURE_;
        }

        // The map's animations run on a fixed clock, so the same data draws the same picture.
        engine.useFixedClock(1.0 / 60.0);
        ZoomableMapScene::registerWith(engine.scenes());
        engine.scenes().loadAsync(std::string(ZoomableMapScene::NAME));
        MapController* map = nullptr;
        int loaded = 0;
        const bool opened = engine.stepUntil([&] {
            if (!map) {
                engine::GameObject* mapObject = engine.find(std::string(ZoomableMapScene::MAP));
                map = mapObject ? mapObject->getComponent<MapController>() : nullptr;
                if (map) listenForTemplate(engine, *map, &loaded);
            }
            return map && map->m_AbstractMap && map->m_AbstractMap->isInitialized() && loaded > 0;
        }, kMaxFrames);
        if (!opened) {
            fmt::print(stderr, "quon: the map did not open\n");
            return EXIT_FAILURE_;
        }
        if (route) map->intializeRouteObject(route);
        if (!engine.stepUntil([&] { return map->runningAnimations() == 0; }, kMaxFrames)) {
            fmt::print(stderr, "quon: the map's zoom fit did not end\n");
            return EXIT_FAILURE_;
        }
        if (zoom_) {
            map->m_AbstractMap->setZoom(*zoom_);
            map->m_AbstractMap->updateMap();
        }
        // Contacts form in a step, the clusters join the map in the frame after: let them.
        engine.step(kSettleFrames);
        map->m_AbstractMap->updateMap();

        std::string error;
        if (!MapPicture::write(*map, output_, &error)) {
            fmt::print(stderr, "quon: {}\n", error);
            return EXIT_FAILURE_;
        }
        int clusters = 0;
        for (MarkerClusterHost* c : engine.findObjectsOfType<MarkerClusterHost>()) clusters += c->GetMarkers().empty() ? 0 : 1;
        fmt::print("Map: {}, zoom {:.2f}, {} markers, {} clusters\n", route ? fmt::format("route {}", route_) : "overview",
                   map->m_AbstractMap->zoom(), map->markerCount(), clusters);
        fmt::print("Wrote {}\n", output_);
        return EXIT_OK;
    }

private:
    static constexpr int kMaxFrames = 20000;
    static constexpr int kSettleFrames = 5;

    // The marker template is one of the build's read-only assets: put it on the device as
    // installing the app would.
    static void installTemplate(engine::Engine& engine) {
        const std::filesystem::path assets = engine.application().streamingAssetsPath();
        const std::filesystem::path source = std::filesystem::path(QUON_READONLY_ASSETS_DIR) / std::string(MapController::TEMPLATE_FILE);
        std::error_code ec;
        std::filesystem::create_directories(assets, ec);
        std::filesystem::copy_file(source, assets / source.filename(), std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) fmt::print(stderr, "quon: note: the marker template {} is not on the device: {}\n", source.string(), ec.message());
    }

    static void listenForTemplate(engine::Engine& engine, MapController& map, int* loaded) {
        engine::GameObject* holder = engine.createGameObject("MapLoadedListener");
        auto batch = engine.beginAwakeBatch();
        auto* listener = holder->addComponent<Generics::Events::GameEventListener>();
        listener->Event = map.OnMapLoaded;
        listener->Response.addListener([loaded] { ++*loaded; });
    }

    std::shared_ptr<RouteObject> findRoute(QuonContainer& container) const {
        for (const auto& r : container.getAllRoutes()) {
            if (r->id == route_) return r;
        }
        return nullptr;
    }

    // The route's POIs and line, without its media.
    bool fetchDetails(QuonSession& session, RouteObject& route) const {
        IRouteProvider* provider = session.provider();
        if (!provider) {
            fmt::print(stderr, "quon: no route provider\n");
            return false;
        }
        bool done = false, ok = false;
        session.run(provider->getDetailsForRoute(
            *session.container().serverApp, route, [&](bool success, bool aborted, bool) { ok = success && !aborted; done = true; },
            true, nullptr, session.container().u.get(), nullptr));
        if (!done || !ok) {
            fmt::print(stderr, "quon: the details of route {} could not be fetched\n", route_);
            return false;
        }
        return true;
    }

    int route_ = 0;
    std::optional<float> zoom_;
    std::string output_;
};

QUON_COMMAND(MapCommand, 0)

}  // namespace quoncli
