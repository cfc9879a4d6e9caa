/*
 * Plays a walk-up to a POI: it starts a downloaded route, taps the POI's marker, then the camera
 * button in the panel, and checks that the camera's scene opens. The device's position is set and
 * a watcher for scene pushes is in place before the first tap, since the outcome is read from what
 * the app pushes. Each tap needs engine frames after it before its result can be looked up. A step
 * whose result is missing ends the run with its own message.
 */
#include <CLI/CLI.hpp>

#include <fmt/format.h>

#include "app/map/MapController.h"
#include "app/route/records/Routepoi.h"
#include "app/route/records/RouteObject.h"
#include "app/scenes/BottomPanelLayer.h"
#include "app/scenes/RootScene.h"
#include "app/scenes/RouteDetailLayer.h"
#include "app/scenes/ZoomableMapScene.h"
#include "app/screens/routes/POIBottomPanelController.h"
#include "app/shared/GameEventListener.h"
#include "app/shared/GeoUtils.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "platform/map/LocationProviders.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/PopupPresenter.h"
#include "tools/quon/RouteScreen.h"

namespace quoncli {

namespace {

// Passes a null root on as a null button, so callers can hand over the result of a lookup directly
// and test once.
engine::Button* buttonIn(engine::GameObject* root) { return root ? root->getComponentInChildren<engine::Button>(true) : nullptr; }

}  // namespace

// quon open-poi: a downloaded route started, one of its POIs tapped on the map and its camera
// opened from the POI panel, standing at the given place.
class OpenPoiCommand : public QuonCommand {
public:
    std::string name() const override { return "open-poi"; }
    std::string description() const override {
        return "start a downloaded route, tap one of its POIs on the map and open its camera (within 100 m)";
    }
    void configure(CLI::App& command) override {
        command.add_option("ROUTE_ID", routeId_, "the route's id")->required();
        command.add_option("POI_ID", poiId_, "the id of one of the route's POIs")->required();
        command.add_option("--location", location_, "LAT,LNG: where the device stands, in degrees")->required();
    }
    int run(const CommandContext&) override {
        // The place is parsed before a screen is opened, so a malformed value ends with the usage
        // status and no start-up.
        const auto where = Commands::parseLocation(location_);
        if (!where) {
            fmt::print(stderr, "quon: --location wants LAT,LNG in degrees, not {}\n", location_);
            return EXIT_USAGE;
        }
        int status = EXIT_OK;
        auto screen = RouteScreen::open(&status);
        if (!screen) return status;
        auto route = screen->show(routeId_);
        if (!route) return EXIT_FAILURE_;
        // A route that cannot be started is reported as not downloaded, with the command that
        // fetches it.
        if (!screen->startShown()) {
            fmt::print(stderr, "quon: route {} is not on this device; download it first (quon download {})\n", routeId_, routeId_);
            return EXIT_FAILURE_;
        }
        // This points into the route's own list, so the route must stay held and its list
        // unchanged until the distance is worked out below.
        const Routepoi* poi = nullptr;
        for (const Routepoi& p : route->routepois) {
            if (p.id == poiId_) poi = &p;
        }
        if (!poi) {
            fmt::print(stderr, "quon: POI {} is not one of route {}'s POIs\n", poiId_, routeId_);
            return EXIT_FAILURE_;
        }

        engine::Engine& engine = screen->session().engine();
        // The position has to be in place before the camera button is tapped, because the camera
        // opens for a device within 100 m of the POI.
        platform::LocationProviders::device().setPosition(*where);
        std::vector<std::string> pushed;
        engine::GameObject* watcher = engine.createGameObject("OpenPoiWatcher");
        // The watcher stays inactive while its component gets an event and a listener, and is
        // switched on afterwards, so it never runs half set up.
        watcher->setActive(false);
        auto* pushes = watcher->addComponent<Generics::Events::GameEventListener>();
        pushes->Event = engine.resources().load<Generics::Events::GameEvent>(std::string(RootScene::PUSH_EVENT));
        // Names are gathered in the order they are pushed. An empty list after the camera tap
        // means that no scene was asked for.
        pushes->StringResponse.addListener([&pushed](const std::string& scene) { pushed.push_back(scene); });
        watcher->setActive(true);

        // The start button, then the POI's marker on the map in route mode.
        engine::GameObject* start = engine.find(std::string(RouteDetailLayer::START_BUTTON));
        // A missing start button is passed over here; if the map then has no marker for the POI,
        // the check below reports it.
        if (engine::Button* button = buttonIn(start)) button->click();
        screen->session().engine().step(2);
        engine::GameObject* mapObject = engine.find(std::string(ZoomableMapScene::MAP));
        MapController* map = mapObject ? mapObject->getComponent<MapController>() : nullptr;
        engine::Button* marker = nullptr;
        // Without a map the loop runs over an empty set, so a missing map and a missing marker end
        // in the same message. The cast drops pinned things that are not POIs, and the id picks
        // the right one among the rest.
        for (const auto& [pinnable, object] : map ? map->markers() : decltype(map->markers()){}) {
            const auto* shown = dynamic_cast<const Routepoi*>(pinnable);
            if (shown && shown->id == poiId_) marker = buttonIn(object);
        }
        if (!marker) {
            fmt::print(stderr, "quon: the map shows no marker for POI {}\n", poiId_);
            return EXIT_FAILURE_;
        }
        marker->click();
        screen->session().engine().step(2);
        engine::GameObject* panelObject = engine.find(std::string(BottomPanelLayer::POI_PANEL));
        auto* panel = panelObject ? panelObject->getComponent<POIBottomPanelController>() : nullptr;
        // An open panel is not proof enough: it must hold the POI that was tapped, or the title
        // and camera button below would belong to another one.
        if (!panel || !panel->rp || panel->rp->id != poiId_) {
            fmt::print(stderr, "quon: the POI panel did not open for POI {}\n", poiId_);
            return EXIT_FAILURE_;
        }
        fmt::print("POI {}: {}\n", poiId_, panel->routePoiTitle->text());
        // An inactive camera button means the POI has nothing to open, so this is told apart from
        // being too far away, which shows up after the tap.
        if (!panel->routePoiButton->gameObject()->activeSelf()) {
            fmt::print(stderr, "quon: POI {} has no camera content\n", poiId_);
            return EXIT_FAILURE_;
        }
        panel->routePoiButton->click();
        screen->settle();
        // The distance is for the messages alone; whether the camera opens is decided by the app,
        // and seen here by a push or the lack of one.
        const float metres = GeoUtils::distanceInMeters(where->x, where->y, poi->latitude, poi->longitude);
        if (pushed.empty()) {
            fmt::print(stderr, "quon: POI {} is {:.0f} m away; its camera opens within 100 m\n", poiId_, metres);
            return EXIT_FAILURE_;
        }
        const std::string& scene = pushed.front();
        // Asked before the wait, since a scene with no builder would never load and the wait would
        // be for nothing.
        if (!engine.scenes().hasBuilder(scene)) {
            fmt::print(stderr, "quon: the scene \"{}\" is not in this build\n", scene);
            return EXIT_FAILURE_;
        }
        // The wait can end without the scene, so the lookup is repeated below and decides the
        // result.
        screen->session().runUntil([&] { return engine.scenes().findLoaded(scene) != nullptr; });
        if (!engine.scenes().findLoaded(scene)) {
            fmt::print(stderr, "quon: the scene \"{}\" did not open\n", scene);
            return EXIT_FAILURE_;
        }
        fmt::print("Opened \"{}\" for POI {} ({:.0f} m away)\n", scene, poiId_, metres);
        return EXIT_OK;
    }

private:
    int routeId_ = 0;
    int poiId_ = 0;
    std::string location_;
};

QUON_COMMAND(OpenPoiCommand, 10)

}  // namespace quoncli
