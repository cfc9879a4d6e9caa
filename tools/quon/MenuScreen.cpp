/*
 * Starts a session, finds the side menu's two controllers on one object of the scene and opens the
 * menu, so that commands can work it. Each action is followed by a few engine frames for it to
 * take effect. The other methods rely on the pointers found at opening.
 */
#include "tools/quon/MenuScreen.h"

#include <fmt/format.h>

#include "app/scenes/MenuLayer.h"
#include "app/screens/navigation/MenuLogic.h"
#include "app/screens/navigation/MenuPanelController.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tools/quon/Commands.h"

namespace quoncli {

std::unique_ptr<MenuScreen> MenuScreen::open(int* status) {
    auto screen = std::make_unique<MenuScreen>();
    screen->session_ = Commands::openSession(status);
    if (!screen->session_) return nullptr;
    screen->settle();
    engine::GameObject* menu = screen->session_->engine().find(std::string(MenuLayer::MENU));
    screen->logic_ = menu ? menu->getComponent<MenuLogic>() : nullptr;
    screen->panel_ = menu ? menu->getComponent<MenuPanelController>() : nullptr;
    // Both components are needed on the same object; a screen without either would hand out null
    // references, so none is returned.
    if (!screen->logic_ || !screen->panel_) {
        fmt::print(stderr, "quon: the menu did not show\n");
        if (status) *status = EXIT_FAILURE_;
        return nullptr;
    }
    screen->panel_->OnToggleMenu(true);
    screen->settle();
    return screen;
}

// The condition counts its own polls: with 3 frames it is false at 3, 2 and 1 and true at 0, the
// fourth poll.
void MenuScreen::settle(int frames) {
    int left = frames;
    session_->runUntil([&left] { return left-- <= 0; });
}

// Looks exactly two levels below the menu, at its children's children. If several share the name
// the last one wins; null means none was found and nothing was opened.
engine::GameObject* MenuScreen::openDetail(std::string_view name) {
    engine::GameObject* menu = logic_->gameObject();
    engine::GameObject* found = nullptr;
    for (engine::Transform* level : menu->transform().children()) {
        for (engine::Transform* child : level->children()) {
            if (child->gameObject().name() == name) found = &child->gameObject();
        }
    }
    if (found) {
        panel_->OpenDetail(found);
        settle();
    }
    return found;
}

std::string MenuScreen::selectedRoutes() {
    std::string text;
    for (const auto& route : session_->container().selectedRoutes->Items()) {
        text += fmt::format("   {:>5}  {}\n", route->id, route->GetTitle());
    }
    return text.empty() ? "   (none)\n" : text;
}

}  // namespace quoncli
