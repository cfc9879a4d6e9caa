#include <CLI/CLI.hpp>

#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"

namespace quoncli {

// quon register: a new account; the password and its confirmation from standard input.
class RegisterCommand : public QuonCommand {
public:
    std::string name() const override { return "register"; }
    std::string description() const override {
        return "create an account; password (twice) from standard input";
    }
    void configure(CLI::App& command) override {
        command.add_option("EMAIL", email_, "the account's email address")->required();
    }
    int run(const CommandContext&) override { return Commands::registration(email_); }

private:
    std::string email_;
};

QUON_COMMAND(RegisterCommand, 20)

}  // namespace quoncli
