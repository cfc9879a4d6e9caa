/*
 * Creates an account by filling in the account panel's registration form and tapping its button,
 * as a user would. The password is read before the panel starts, so the run ends early without
 * one. Success is judged by whether the panel is logged in afterwards, not by the tap itself.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/LoginPanelDriver.h"
#include "tools/quon/Terminal.h"

namespace quoncli {

// quon register: a new account at the account panel, which then logs in with it; the
// password and its confirmation from standard input.
class RegisterCommand : public QuonCommand {
public:
    std::string name() const override { return "register"; }
    std::string description() const override {
        return "create an account at the account panel and log in; password (twice) from standard input";
    }
    void configure(CLI::App& command) override {
        command.add_option("EMAIL", email_, "the account's email address")->required();
    }
    int run(const CommandContext&) override {
        auto secret = Terminal::readSecret("Password: ");
        if (!secret) {
            fmt::print(stderr, "quon: no password on standard input\n");
            return EXIT_USAGE;
        }
        auto confirmation = Terminal::readSecret("Password again: ");
        int status = EXIT_OK;
        auto driver = LoginPanelDriver::start(&status);
        if (!driver) return status;
        LoginPanelDriver& panel = *driver;
        // Checked before typing: a panel that is already logged in is shown as it is and left
        // alone.
        if (panel.loggedIn()) {
            fmt::print("{}\n", panel.shown());
            fmt::print(stderr, "quon: an account is logged in; quon logout first\n");
            return EXIT_FAILURE_;
        }
        panel.type("RegistrationEmail", email_);
        panel.type("RegistrationPassword", *secret);
        // With no second line on standard input the first password serves as its own confirmation,
        // so a script can pipe in a single line. Two differing lines are passed on as they are,
        // for the panel to judge.
        panel.type("RegistrationPasswordConfirmation", confirmation.value_or(*secret));
        panel.tap("RegisterButton");
        // The panel's text is printed in both outcomes, so its own message is there to read when
        // registration fails.
        fmt::print("{}\n", panel.shown());
        if (panel.loggedIn()) return EXIT_OK;
        fmt::print(stderr, "quon: registration failed\n");
        return EXIT_FAILURE_;
    }

private:
    std::string email_;
};

QUON_COMMAND(RegisterCommand, 20)

}  // namespace quoncli
