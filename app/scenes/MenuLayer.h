#pragma once

#include <memory>
#include <string_view>

namespace engine {
class Engine;
}
namespace Generics::Events {
class GameEvent;
}
class QuonContainer;
class MenuLogic;

// The editor content of the side menu in the root scene: the menu panel with its animator
// (flags "ShowRouteDetails", "ShowRouteMap", "ShowPoiDetails"; closing ends with the events
// that hide the sub-panels and lift the blocking notification), "my routes", "all routes",
// the theme dropdown (its "ThemeSelection" label) and toggles, the account entry (it opens
// the login screen, as the route panel's "OnAccountClick" does; "OnMenuToggle" opens or
// closes the menu), the tutorial entry (hidden without tutorials), the arrangements page,
// the retailers entry and screen (RetailersLayer), and the detail panels: info (with the
// hidden test-mode switch) and language. The canvas is built hidden; the root scene shows
// it once the app has loaded.
class MenuLayer {
public:
    static constexpr std::string_view CANVAS = "MenuCanvas";
    static constexpr std::string_view MENU = "Menu";
    static constexpr std::string_view INTERMEDIARY = "Intermediary";
    static constexpr std::string_view DETAIL = "Detail";
    static constexpr std::string_view INFO_PANEL = "InfoPanel";
    static constexpr std::string_view LANGUAGE_PANEL = "LanguagePanel";
    static constexpr std::string_view ACCOUNT_BUTTON = "AccountButton";
    static constexpr std::string_view TUTORIAL_BUTTON = "TutorialButton";
    static constexpr std::string_view THEME_SELECTION = "ThemeSelection";
    static constexpr std::string_view ARRANGEMENTS = "Arrangementen";

    static MenuLogic* build(engine::Engine& engine, std::shared_ptr<QuonContainer> container,
                            std::shared_ptr<Generics::Events::GameEvent> changeColorEvent);
};
