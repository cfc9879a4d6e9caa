/*
 * Gathers the options of a walk from the command line and passes them to the walk itself, which
 * does the work and gives the exit status. Parsing writes straight into the options, except for
 * the heading, which is held apart until the run.
 */
#include <CLI/CLI.hpp>

#include "tools/quon/CommandList.h"
#include "tools/quon/Walk.h"

namespace quoncli {

// quon walk: a downloaded treasure hunt, walked along a recorded GPX track.
class WalkCommand : public QuonCommand {
public:
    std::string name() const override { return "walk"; }
    std::string description() const override { return "walk a downloaded treasure hunt along a GPX track"; }
    void configure(CLI::App& command) override {
        command.add_option("ROUTE_ID", options_.routeId, "the route's id")->required();
        // The file has to exist while parsing, so a wrong path is a usage error and the walk never
        // starts.
        command.add_option("--track", options_.track, "the walk as a GPX file (track or route points)")
            ->required()
            ->check(CLI::ExistingFile);
        command.add_option("--heading", heading_, "a fixed compass heading in degrees (default: the direction of travel)");
        command.add_flag("--realtime", options_.realtime, "replay the track in real time instead of as fast as it goes");
        command.add_flag("--json", options_.json, "print the walk's events and the POIs triggered as one JSON document");
        command.add_flag("-y,--yes", options_.yes, "answer the walk's questions with yes");
    }
    int run(const CommandContext&) override {
        // Copied only if given, because 0 degrees is a real heading (north) and could not stand
        // for "none". Otherwise the options keep their own default.
        if (heading_) options_.heading = static_cast<float>(*heading_);
        return Walk::run(options_);
    }

private:
    WalkOptions options_;
    std::optional<double> heading_;
};

QUON_COMMAND(WalkCommand, 50)

}  // namespace quoncli
