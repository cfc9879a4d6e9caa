#pragma once

#include <string>

namespace CLI {
class App;
}

namespace quoncli {

// One subcommand of quon. It declares its own arguments on the subcommand it is given and
// runs after the global settings (file, --set pairs, flags) are in force. A command's file
// registers it with QUON_COMMAND, so adding a command means adding its file.
// What the global flags said, for the few commands that look past the settings.
struct CommandContext {
    // --device as given on the command line; empty when it was not.
    std::string deviceFlag;
    bool verbose = false;
};

class QuonCommand {
public:
    virtual ~QuonCommand() = default;
    // The word that selects it, e.g. "start".
    virtual std::string name() const = 0;
    // The one-line text of quon --help.
    virtual std::string description() const = 0;
    // Adds the command's options and positionals.
    virtual void configure(CLI::App& command) = 0;
    // Runs it; returns the exit status (ExitStatus in Commands.h).
    virtual int run(const CommandContext& context) = 0;
};

}  // namespace quoncli
