#include <CLI/CLI.hpp>

#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"

namespace quoncli {

// quon logout: forgets the stored login.
class LogoutCommand : public QuonCommand {
public:
    std::string name() const override { return "logout"; }
    std::string description() const override { return "forget the stored login"; }
    void configure(CLI::App&) override {}
    int run(const CommandContext&) override { return Commands::logout(); }
};

QUON_COMMAND(LogoutCommand, 20)

}  // namespace quoncli
