#include <CLI/CLI.hpp>

#include "tools/quon/CommandList.h"
#include "tools/quon/Demo.h"

namespace quoncli {

// quon demo: the whole app on the bundled sample server.
class DemoCommand : public QuonCommand {
public:
    std::string name() const override { return "demo"; }
    std::string description() const override {
        return "a visitor's whole road on the bundled sample server: start online, log in, download routes, "
               "map and menu, a POI, a panorama, a walk and its treasure chest, start again offline";
    }
    void configure(CLI::App&) override {}
    // Only a device folder given on the command line is the demo's; else it makes a fresh one.
    int run(const CommandContext& context) override { return Demo::run(context.deviceFlag); }
};

QUON_COMMAND(DemoCommand, 90)

}  // namespace quoncli
