#pragma once

#include <memory>
#include <string>

class LoginController;

namespace quoncli {

class QuonSession;

// The front end at the account panel: opens its scene in a session of its own, fills its
// fields, taps its buttons and waits until the panel has finished what the tap began.
// Messages and questions go through the session's popup presenter.
class LoginPanelDriver {
public:
    // A started session with the panel open; nothing, with the exit status in *status and
    // the reason on standard error, when either failed.
    static std::unique_ptr<LoginPanelDriver> start(int* status);
    ~LoginPanelDriver();

    QuonSession& session() { return *session_; }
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
    explicit LoginPanelDriver(std::unique_ptr<QuonSession> session);
    bool open();

    std::unique_ptr<QuonSession> session_;
    LoginController* panel_ = nullptr;
};

}  // namespace quoncli
