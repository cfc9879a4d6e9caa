/*
 * Draws the app's map screen into a PNG without showing a window's worth of steps to the user:
 * options land in the fields through configure, and run then works on one session from start to
 * end. A wanted route is looked up and its details fetched before the map opens, the route is
 * shown on the open map, the zoom is changed last, and the picture is written from that state. A
 * failing step prints its message to stderr and ends the run with a failure status.
 */
#include <CLI/CLI.hpp>

#include <memory>
#include <optional>

#include <fmt/format.h>

#include "app/state/QuonContainer.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/MapRun.h"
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

        std::shared_ptr<RouteObject> route;
        std::string error;
        // An id of 0 stands for no route, so the lookup and the fetch are skipped and the plain
        // map is drawn.
        if (route_ != 0) {
            route = findRoute(session->container());
            if (!route) {
                fmt::print(stderr, "quon: route {} is not one of the app's routes\n", route_);
                return EXIT_FAILURE_;
            }
            if (!MapRun::fetchDetails(*session, *route, &error)) {
                fmt::print(stderr, "quon: {}\n", error);
                return EXIT_FAILURE_;
            }
        }
        MapRun map(*session);
        // The order inside the condition matters: showRoute runs on a map that has opened, and
        // both calls put their message in the same error string.
        if (!map.open(&error) || (route && !map.showRoute(route, &error))) {
            fmt::print(stderr, "quon: {}\n", error);
            return EXIT_FAILURE_;
        }
        // This comes after showRoute, so the user's zoom replaces the one the route's fit left
        // behind.
        if (zoom_) map.setZoom(*zoom_);
        if (!map.write(output_, &error)) {
            fmt::print(stderr, "quon: {}\n", error);
            return EXIT_FAILURE_;
        }
        fmt::print("{}\n", map.summary(route ? route_ : 0));
        fmt::print("Wrote {}\n", output_);
        return EXIT_OK;
    }

private:
    std::shared_ptr<RouteObject> findRoute(QuonContainer& container) const {
        for (const auto& r : container.getAllRoutes()) {
            if (r->id == route_) return r;
        }
        return nullptr;
    }

    int route_ = 0;
    // Optional because 0 is a valid zoom: --zoom 0 must differ from no --zoom.
    std::optional<float> zoom_;
    std::string output_;
};

QUON_COMMAND(MapCommand, 0)

}  // namespace quoncli
