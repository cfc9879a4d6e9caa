#pragma once

#include <deque>
#include <functional>
#include <set>
#include <string>

#include "engine/core/Component.h"

namespace quoncli {

// The front end playing the user at the app's popups. Each frame it looks at the popup
// service's dialogs: a message is printed and its button pressed; a question is asked on
// the terminal (or answered yes with assumeYes) and the matching button pressed; an input
// is read as one line from standard input and submitted (end of input dismisses it); while
// the progress dialog is open its value (0..1) drives the terminal's progress bar. Each
// opening of a dialog is handled once.
class PopupPresenter : public engine::ComponentOf<PopupPresenter> {
public:
    bool assumeYes = false;
    // Answers for the next input dialogs, taken before standard input is read.
    std::deque<std::string> inputs;
    // Told of each dialog handled: its text and the answer given (the button's text, "yes"
    // or "no", the line typed).
    std::function<void(const std::string& text, const std::string& answer)> onAnswered;

    // One look at the dialogs, as each frame takes; callers that close a dialog themselves
    // call it first, so its last state is shown.
    void present();

protected:
    void update() override { present(); }

private:
    // True the first time the dialog is seen open since it was last seen closed.
    bool opening(const engine::GameObject* dialog);

    std::set<const engine::GameObject*> handled_;
    bool progressShown_ = false;
    int lastPercent_ = -1;
};

}  // namespace quoncli
