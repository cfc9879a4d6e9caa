#include <CLI/CLI.hpp>

#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"

namespace quoncli {

// quon delete: a downloaded route's files off the device.
class DeleteCommand : public QuonCommand {
public:
    std::string name() const override { return "delete"; }
    std::string description() const override { return "remove a downloaded route's files from the device"; }
    void configure(CLI::App& command) override {
        command.add_option("ROUTE_ID", routeId_, "the route's id")->required();
    }
    int run(const CommandContext&) override { return Commands::remove(routeId_); }

private:
    int routeId_ = 0;
};

QUON_COMMAND(DeleteCommand, 10)

}  // namespace quoncli
