#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "tools/quon/QuonSession.h"

namespace engine {
class GameObject;
}
class MenuLogic;
class MenuPanelController;

namespace quoncli {

// The side menu of a started session, as the menu commands drive it: its controls found by
// name in the root scene, taps as a finger would make them, and what it shows.
class MenuScreen {
public:
    // A started session with the menu shown; none (the reason printed, *status set) when the
    // start-up did not complete.
    static std::unique_ptr<MenuScreen> open(int* status);

    QuonSession& session() { return *session_; }
    MenuLogic& logic() { return *logic_; }
    MenuPanelController& panel() { return *panel_; }
    // The detail panel of that name (info, language), opened as its menu entry opens it.
    engine::GameObject* openDetail(std::string_view name);
    // Runs a few frames, so taps and starts take effect.
    void settle(int frames = 3);

    // The routes the container selects now, one line each.
    std::string selectedRoutes();

private:
    std::unique_ptr<QuonSession> session_;
    MenuLogic* logic_ = nullptr;
    MenuPanelController* panel_ = nullptr;
};

}  // namespace quoncli
