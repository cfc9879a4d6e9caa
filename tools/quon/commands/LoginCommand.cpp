#include <CLI/CLI.hpp>

#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"

namespace quoncli {

// quon login: the password comes from standard input or a prompt, never from a flag.
class LoginCommand : public QuonCommand {
public:
    std::string name() const override { return "login"; }
    std::string description() const override {
        return "log in; the password is read from standard input or a prompt";
    }
    void configure(CLI::App& command) override {
        command.add_option("EMAIL", email_, "the account's email address")->required();
    }
    int run(const CommandContext&) override { return Commands::login(email_); }

private:
    std::string email_;
};

QUON_COMMAND(LoginCommand, 20)

}  // namespace quoncli
