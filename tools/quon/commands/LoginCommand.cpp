/*
 * Checks its arguments and reads the password before the panel is started, then types and taps as
 * a user would and prints what the panel shows. The panel may come up logged in already, so that
 * state is dealt with before anything is typed.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/screens/login/LoginController.h"
#include "tools/quon/CommandList.h"
#include "tools/quon/Commands.h"
#include "tools/quon/LoginPanelDriver.h"
#include "tools/quon/Terminal.h"

namespace quoncli {

// quon login: logs in at the account panel; the password comes from standard input or a
// prompt, never from a flag. --social taps the social-login button instead, which the
// social-login stand-in answers from its social.* settings.
class LoginCommand : public QuonCommand {
public:
    std::string name() const override { return "login"; }
    std::string description() const override {
        return "log in at the account panel (password from standard input, or --social)";
    }
    void configure(CLI::App& command) override {
        command.add_option("EMAIL", email_, "the account's email address");
        command.add_flag("--social", social_,
                         "log in through the social network (the stand-in answers from the social.* settings)");
    }
    int run(const CommandContext&) override {
        // True when both or neither are given: EMAIL with --social compares true with true, no
        // arguments false with false. Exactly one of them passes.
        if (social_ == !email_.empty()) {
            fmt::print(stderr, "quon: give EMAIL or --social\n");
            return EXIT_USAGE;
        }
        std::optional<std::string> secret;
        if (!social_) {
            secret = Terminal::readSecret("Password: ");
            if (!secret) {
                fmt::print(stderr, "quon: no password on standard input\n");
                return EXIT_USAGE;
            }
        }
        int status = EXIT_OK;
        auto driver = LoginPanelDriver::start(&status);
        if (!driver) return status;
        LoginPanelDriver& panel = *driver;
        if (panel.loggedIn()) {
            fmt::print("{}\n", panel.shown());
            // An existing login satisfies --social whichever account it is; for EMAIL the panel's
            // text has to equal the address exactly, letter case included.
            if (social_ || panel.panel().EmailText->text() == email_) return EXIT_OK;
            fmt::print(stderr, "quon: another account is logged in; quon logout first\n");
            return EXIT_FAILURE_;
        }
        if (social_) {
            panel.tap("SocialLoginButton");
        } else {
            panel.type("Email", email_);
            // The secret holds a value here, because the EMAIL path has already returned if none
            // could be read.
            panel.type("Password", *secret);
            panel.tap("LoginButton");
        }
        fmt::print("{}\n", panel.shown());
        // Success is judged by the panel's own state after the tap, for both ways of logging in.
        if (panel.loggedIn()) return EXIT_OK;
        fmt::print(stderr, "quon: login failed\n");
        return EXIT_FAILURE_;
    }

private:
    std::string email_;
    bool social_ = false;
};

QUON_COMMAND(LoginCommand, 20)

}  // namespace quoncli
