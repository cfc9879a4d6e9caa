/*
 * Takes an email address from the command line and passes it to the shared reset call, whose
 * return value becomes the exit status; no password is read and no screen is opened by the command
 * itself.
 */
#include <CLI/CLI.hpp>

#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"

namespace quoncli {

// quon reset-password: asks the route server to mail a reset.
class ResetPasswordCommand : public QuonCommand {
public:
    std::string name() const override { return "reset-password"; }
    std::string description() const override { return "ask the route server to reset an account's password"; }
    void configure(CLI::App& command) override {
        command.add_option("EMAIL", email_, "the account's email address")->required();
    }
    int run(const CommandContext&) override { return Commands::resetPassword(email_); }

private:
    std::string email_;
};

QUON_COMMAND(ResetPasswordCommand, 20)

}  // namespace quoncli
