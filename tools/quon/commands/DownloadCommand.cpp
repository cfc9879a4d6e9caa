/*
 * Hands the parsed route id and the yes flag to Commands::download, whose result becomes the
 * command's exit status.
 */
#include <CLI/CLI.hpp>

#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"

namespace quoncli {

// quon download: a route's details and media onto the device.
class DownloadCommand : public QuonCommand {
public:
    std::string name() const override { return "download"; }
    std::string description() const override { return "download a route with its media to the device"; }
    void configure(CLI::App& command) override {
        command.add_option("ROUTE_ID", routeId_, "the route's id")->required();
        command.add_flag("-y,--yes", yes_, "answer the download questions with yes");
    }
    int run(const CommandContext&) override { return Commands::download(routeId_, yes_); }

private:
    // ROUTE_ID is required, so a missing id is a parse error and this 0 does not stand in for it.
    int routeId_ = 0;
    bool yes_ = false;
};

QUON_COMMAND(DownloadCommand, 10)

}  // namespace quoncli
