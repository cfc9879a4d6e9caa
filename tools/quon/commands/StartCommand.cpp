/*
 * Checks the optional location and hands it, with the output form, to the shared start routine,
 * whose result becomes the exit status.
 */
#include <CLI/CLI.hpp>

#include <fmt/format.h>

#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"

namespace quoncli {

// quon start: the start-up and what the first screens list.
class StartCommand : public QuonCommand {
public:
    std::string name() const override { return "start"; }
    std::string description() const override {
        return "run the start-up and show the app, its themes, routes, retailers, events, app POIs and languages";
    }
    void configure(CLI::App& command) override {
        command.add_option("--location", location_, "LAT,LNG: list routes nearest first, with their distance");
        command.add_flag("--json", json_, "print one JSON document");
    }
    int run(const CommandContext&) override {
        std::optional<platform::GeoCoordinate> where;
        // An empty string stands for an option that was not given, so the start-up then runs
        // without a position.
        if (!location_.empty()) {
            where = Commands::parseLocation(location_);
            // Text that cannot be parsed is refused here, before any start-up work begins.
            if (!where) {
                fmt::print(stderr, "quon: --location wants LAT,LNG in degrees, not {}\n", location_);
                return EXIT_USAGE;
            }
        }
        // An unset position is passed on as such, not replaced by a default coordinate.
        return Commands::start(where, json_);
    }

private:
    std::string location_;
    bool json_ = false;
};

QUON_COMMAND(StartCommand, 0)

}  // namespace quoncli
