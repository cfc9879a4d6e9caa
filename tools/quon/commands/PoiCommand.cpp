/*
 * Turns the command line into a set of visit options and hands them to PoiVisit, whose result
 * becomes the exit status. Most options are parsed straight into the options object; the selfie
 * path takes a detour through a string of its own.
 */
#include <CLI/CLI.hpp>

#include "tools/quon/CommandList.h"
#include "tools/quon/PoiVisit.h"

namespace quoncli {

// quon poi: a downloaded route's POI in the AR camera scene.
class PoiCommand : public QuonCommand {
public:
    std::string name() const override { return "poi"; }
    std::string description() const override { return "open a downloaded route's POI in the AR scene and show what it places"; }
    void configure(CLI::App& command) override {
        command.add_option("ROUTE_ID", options_.routeId, "the route's id")->required();
        command.add_option("POI_ID", options_.poiId, "the POI's id")->required();
        command.add_flag("--tap", options_.tap, "tap the placed content (found, final video, leaving)");
        command.add_option("--selfie", selfie_, "take the selfie POI's photo, copy it to this PNG file and share it");
        command.add_option("--angle", options_.angle, "the trackable's angle to the compass heading in degrees (default 0: facing it)");
        command.add_flag("--json", options_.json, "print the visit as one JSON document");
    }
    int run(const CommandContext&) override {
        // The path is copied over when one was given, so without --selfie the option keeps the
        // default it was built with.
        if (!selfie_.empty()) options_.selfie = selfie_;
        return PoiVisit::run(options_);
    }

private:
    PoiVisitOptions options_;
    std::string selfie_;
};

QUON_COMMAND(PoiCommand, 52)

}  // namespace quoncli
