#pragma once

#include <string>

class LoginController;

namespace quoncli {

class QuonSession;

// The front end at the account panel: opens its scene in a started session, fills its
// fields, taps its buttons and waits until the panel has finished what the tap began.
// Messages and questions go through the session's popup presenter.
class LoginPanelDriver {
public:
    explicit LoginPanelDriver(QuonSession& session) : session_(session) {}

    // False (with a reason on standard error) when the panel did not open.
    bool open();
    LoginController& panel() { return *panel_; }
    bool loggedIn() const;
    // Types into the panel's input field of that name.
    void type(const std::string& field, const std::string& text);
    // Taps the button and waits; false when the button is not there to tap (hidden) or
    // the panel did not finish in time.
    bool tap(const std::string& button);
    // What the panel shows: "Logged in as E (N acquired routes)" or "Not logged in".
    std::string shown() const;

private:
    QuonSession& session_;
    LoginController* panel_ = nullptr;
};

}  // namespace quoncli
