#pragma once

#include <memory>
#include <string_view>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine
namespace Generics::Events {
class GameEvent;
}
class MenuPanelController;
class QuonContainer;
class RetailerController;

// The editor content of the retailers screen, a canvas of the root scene over the map. The
// side menu's entry "RetailersButton" closes the menu, shows the screen and lists all
// retailers; "BackToMenu" hides it and opens the menu again. The panel "Retailers" holds
// the category drop-down ("Dropdown": its "Toggle", "Arrow", "Selection" label and the
// "Options", "AllRetailers" first, then the buttons RetailersEnabler (on the menu) adds per
// category) and the list ("List/Content") RetailerController fills with rows. A slot's tap
// raises "OnRetailerClick", which shows the detail panel "RetailerDetail" ("Image",
// "Title", "Text", "CallButton", "WebsiteButton", "RouteButton", "DiscountButton",
// "CloseDetail"). The row and category templates wait inactive under "RetailerTemplates".
class RetailersLayer {
public:
    static constexpr std::string_view CANVAS = "RetailersCanvas";
    static constexpr int SORTING_ORDER = 10;
    static constexpr std::string_view ENTRY = "RetailersButton";
    static constexpr std::string_view PANEL = "Retailers";
    static constexpr std::string_view DETAIL = "RetailerDetail";
    static constexpr std::string_view RETAILER_CLICK_EVENT = "OnRetailerClick";
    // A row's height: two rows fill most of a phone's screen.
    static constexpr float ROW_HEIGHT = 700.0f;

    static RetailerController* build(engine::Engine& engine, engine::GameObject* menu, MenuPanelController& panel,
                                     std::shared_ptr<QuonContainer> container,
                                     std::shared_ptr<Generics::Events::GameEvent> changeColorEvent);
};
