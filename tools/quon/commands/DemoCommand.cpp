#include <CLI/CLI.hpp>

#include "tools/quon/CommandList.h"
#include "tools/quon/Demo.h"

namespace quoncli {

// quon demo: the whole app on the bundled sample server.
class DemoCommand : public QuonCommand {
public:
    std::string name() const override { return "demo"; }
    std::string description() const override {
        return "the whole app on the bundled sample server: start online, log in, download the paid route, "
               "start again offline";
    }
    void configure(CLI::App&) override {}
    // Only a device folder given on the command line is the demo's; else it makes a fresh one.
    int run(const CommandContext& context) override { return Demo::run(context.deviceFlag); }
};

QUON_COMMAND(DemoCommand, 90)

}  // namespace quoncli
