/*
 * Builds the whole menu under one hidden canvas: the animated panel with its intermediary and
 * detail levels, the theme and language templates, the entries and the pages they open. MenuLogic
 * holds the entries and templates, while MenuPanelController owns the opening and closing. Entry
 * clicks either call a controller or raise the shared push event with a scene's name. Events from
 * the route detail layer come in through listeners on the menu object. The animator reports the
 * end of closing back to the panel controller by event name.
 */
#include "app/scenes/MenuLayer.h"

#include <string>

#include "app/scenes/LoginScene.h"
#include "app/scenes/RetailersLayer.h"
#include "app/scenes/RootScene.h"
#include "app/scenes/RouteDetailLayer.h"
#include "app/scenes/SceneAssets.h"
#include "app/scenes/TutorialScene.h"
#include "app/screens/navigation/DropdownSelectionSetter.h"
#include "app/screens/navigation/MenuLogic.h"
#include "app/screens/navigation/MenuPanelController.h"
#include "app/screens/settings/DebugEnabler.h"
#include "app/screens/settings/InfoController.h"
#include "app/screens/settings/LanguagePanelController.h"
#include "app/screens/tutorials/TutorialController.h"
#include "app/screens/tutorials/TutorialDisabler.h"
#include "app/shared/GameEventListener.h"
#include "app/shared/ImageColorSetter.h"
#include "app/shared/TextColorSetter.h"
#include "app/shared/TextController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/AnimatorController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace {

// A null parent puts the object at the scene's root. The active flag is set right after creation,
// before callers add components.
engine::GameObject* child(engine::Engine& engine, engine::GameObject* parent, const std::string& name,
                          bool active = true) {
    engine::GameObject* made = engine.createGameObject(name, parent ? &parent->transform() : nullptr);
    made->setActive(active);
    return made;
}

// A control with a tinted image and a label: the look of every menu entry.
engine::GameObject* entry(engine::Engine& engine, engine::GameObject* parent, const std::string& name, bool active = true) {
    engine::GameObject* made = child(engine, parent, name, active);
    made->addComponent<engine::Image>();
    made->addComponent<engine::TextLabel>();
    return made;
}

// Closed, then open while "ShowRouteDetails" holds; entering "Closed" raises the events
// that end the closing animation.
std::shared_ptr<engine::AnimatorController> menuController() {
    auto controller = std::make_shared<engine::AnimatorController>("MenuAnimator");
    // Only ShowRouteDetails drives a transition below; the other two are declared so that the
    // controller knows them as parameters too.
    for (const char* flag : {"ShowRouteDetails", "ShowRouteMap", "ShowPoiDetails"}) {
        controller->addParameter(flag, engine::AnimatorControllerParameterType::Bool);
    }
    // The layer is a reference into the controller, so what is written to it here is already part
    // of the result.
    engine::AnimatorControllerLayer& layer = controller->addLayer("Base");
    layer.defaultState = "Closed";
    engine::AnimatorState closed;
    closed.name = "Closed";
    // Both events sit at time 0 of the state, so they belong to its entry and not to a later
    // moment in it. Their names must match the strings that build compares in its animation
    // listener.
    closed.events.push_back({0.0f, "OnIntermediaryClosed", ""});
    closed.events.push_back({0.0f, "OnDetailClosed", ""});
    // The threshold of 0 plays no part, since If and IfNot test a flag. With the flag true, Closed
    // goes to Open; with it false, Open goes back to Closed.
    closed.transitions.push_back({"Open", {{engine::AnimatorConditionMode::If, "ShowRouteDetails", 0.0f}}});
    engine::AnimatorState open;
    open.name = "Open";
    open.transitions.push_back({"Closed", {{engine::AnimatorConditionMode::IfNot, "ShowRouteDetails", 0.0f}}});
    // push_back copies the states, so their events and transitions must be complete by now; later
    // changes to the locals would be lost.
    layer.states.push_back(closed);
    layer.states.push_back(open);
    return controller;
}

using Generics::Events::GameEvent;

// A listener on host for the shared event asset of that name.
Generics::Events::GameEventListener* listen(engine::Engine& engine, engine::GameObject* host, std::string_view event) {
    auto* listener = host->addComponent<Generics::Events::GameEventListener>();
    listener->Event = SceneAssets::shared<GameEvent>(engine, event);
    return listener;
}

}  // namespace

// Creates the panel controller first, then the logic that refers to it, then the entries and
// pages, and returns the logic. The canvas is still inactive on return, so the caller has to
// switch it on when the app is ready.
MenuLogic* MenuLayer::build(engine::Engine& engine, std::shared_ptr<QuonContainer> container,
                            std::shared_ptr<Generics::Events::GameEvent> changeColorEvent) {
    engine::GameObject* canvas = engine.createGameObject(std::string(CANVAS));
    canvas->addComponent<engine::Canvas>();
    // The menu fills itself from the app when it starts: it waits, hidden, for the start-up.
    canvas->setActive(false);
    engine::GameObject* menu = child(engine, canvas, std::string(MENU));
    auto* animator = menu->addComponent<engine::Animator>();
    animator->setController(menuController());
    auto* panel = menu->addComponent<MenuPanelController>();
    panel->_animator = animator;
    engine::GameObject* intermediary = child(engine, menu, std::string(INTERMEDIARY));
    engine::GameObject* detail = child(engine, menu, std::string(DETAIL));
    panel->intermediaryTransform = intermediary;
    panel->detailTransform = detail;
    // One reference serves both the animation listener here and the menu toggle listener further
    // down; each tests it before use.
    const engine::Ref<MenuPanelController> bound(panel);
    animator->onAnimationEvent.addPersistentListener([bound](const engine::AnimationEvent& event) {
        if (!bound) return;
        // Events are told apart by their text alone, and a name that matches neither line is
        // ignored without a message. Entering Closed sends both names, so each level gets its own
        // call.
        if (event.functionName == "OnIntermediaryClosed") bound->OnIntermediaryClosed();
        if (event.functionName == "OnDetailClosed") bound->OnDetailClosed();
    });

    // Templates of the theme entries, kept hidden.
    engine::GameObject* templates = child(engine, menu, "Templates", false);
    // The templates are complete objects with their components already added, so a copy needs no
    // further set-up of its parts. The toggle carries both colour setters, the language button
    // only the image one and the theme button none.
    engine::GameObject* buttonPrefab = entry(engine, templates, "ThemeButton");
    buttonPrefab->addComponent<engine::Button>();
    engine::GameObject* togglePrefab = entry(engine, templates, "ThemeToggle");
    togglePrefab->addComponent<engine::Toggle>();
    togglePrefab->addComponent<ImageColorSetter>();
    togglePrefab->addComponent<TextColorSetter>();
    engine::GameObject* languagePrefab = entry(engine, templates, "LanguageButton");
    languagePrefab->addComponent<engine::Button>();
    languagePrefab->addComponent<ImageColorSetter>();

    auto* logic = menu->addComponent<MenuLogic>();
    logic->container = container;
    logic->changeColorEvent = changeColorEvent;
    logic->m_Controller = panel;
    logic->buttonPrefab = buttonPrefab;
    logic->togglePrefab = togglePrefab;
    logic->myRoutesButton = entry(engine, menu, "MyRoutes");
    logic->myRoutesButton->addComponent<engine::Button>();
    logic->allRoutesButton = entry(engine, menu, "AllRoutes");
    // The button is kept in a local because MenuLogic stores the entry's object, not the component
    // whose click is bound below.
    auto* allRoutes = logic->allRoutesButton->addComponent<engine::Button>();
    const engine::Ref<MenuLogic> menuLogic(logic);
    allRoutes->onClick.addPersistentListener([menuLogic] {
        if (menuLogic) menuLogic->OnAllRoutesClick();
    });
    logic->dropdownTransform = child(engine, menu, "ThemeDropdown");
    // The theme drop-down's label shows the theme last chosen from it.
    engine::GameObject* themeSelection = child(engine, menu, std::string(THEME_SELECTION));
    themeSelection->addComponent<engine::TextLabel>();
    themeSelection->addComponent<DropdownSelectionSetter>();
    engine::GameObject* toggles = child(engine, menu, "ThemeToggles");
    // With switch-off allowed, the group may have no toggle on, so a chosen theme can be cleared
    // again by tapping it.
    toggles->addComponent<engine::ToggleGroup>()->setAllowSwitchOff(true);
    logic->toggleTransform = toggles;
    logic->accountButton = entry(engine, menu, std::string(ACCOUNT_BUTTON))->addComponent<engine::Button>();
    // The account entry, and the route panel's request to log in first, open the login screen.
    const auto push = SceneAssets::shared<GameEvent>(engine, RootScene::PUSH_EVENT);
    // The callback holds its own shared pointer to the event, which keeps the event alive as long
    // as a listener may raise it. The same callback is copied to the account button and to the
    // listener below, so both routes open the same screen.
    auto openLogin = [push] { push->RaiseWithString(std::string(LoginScene::NAME)); };
    logic->accountButton->onClick.addPersistentListener(openLogin);
    listen(engine, menu, RouteDetailLayer::ACCOUNT_CLICK_EVENT)->Response.addPersistentListener(openLogin);
    // This listener uses BoolResponse, as the event carries the wanted state: true asks for an
    // open menu and false for a closed one.
    listen(engine, menu, RouteDetailLayer::MENU_TOGGLE_EVENT)->BoolResponse.addPersistentListener([bound](bool open) {
        if (bound) bound->OnToggleMenu(open);
    });

    // The tutorial entry shows the app's tutorial again; hidden for an app without one.
    engine::GameObject* tutorial = entry(engine, menu, std::string(TUTORIAL_BUTTON));
    tutorial->addComponent<TutorialDisabler>()->container = container;
    const engine::Ref<engine::GameObject> tutorialEntry(tutorial);
    // The engine is reached through the entry itself, so the entry is tested first; if it is gone,
    // nothing is stored and no scene is pushed.
    tutorial->addComponent<engine::Button>()->onClick.addPersistentListener([tutorialEntry, push] {
        if (!tutorialEntry) return;
        // A tutorial scene already loaded shows it again; a new one shows it as it starts.
        if (auto* shown = tutorialEntry->engine().findObjectOfType<TutorialController>(true)) {
            shown->ShowTutorial();
        } else {
            engine::Preferences::of(tutorialEntry->engine()).setInt(std::string(TutorialController::SHOW_TUTORIAL_KEY), 0);
        }
        // Raised last in both cases: the stored 0 must be in place before a new tutorial scene
        // starts and reads it.
        push->RaiseWithString(std::string(TutorialScene::NAME));
    });

    // The arrangements page opens in the intermediary level.
    engine::GameObject* arrangements = child(engine, intermediary, std::string(ARRANGEMENTS), false);
    arrangements->addComponent<engine::TextLabel>();
    logic->m_TextController = arrangements->addComponent<TextController>();

    // Detail panels: the info screen (its text taps switch test mode) and the languages.
    engine::GameObject* info = child(engine, detail, std::string(INFO_PANEL), false);
    auto* infoController = info->addComponent<InfoController>();
    infoController->container = container;
    infoController->versionInfo = engine.resources().load<QuonVersionInfo>("QuonVersionInfo");
    // The panel has two labels: this one on the info object goes to the controller's text field,
    // and the one on InfoText sits with the TextController.
    infoController->text = info->addComponent<engine::TextLabel>();
    engine::GameObject* infoText = child(engine, info, "InfoText");
    infoText->addComponent<engine::TextLabel>();
    infoController->m_TextController = infoText->addComponent<TextController>();
    auto* debug = info->addComponent<DebugEnabler>();
    // The button is on the info panel's own object, so the panel as a whole is the tap target, and
    // each click is passed to the DebugEnabler.
    auto* tapTarget = info->addComponent<engine::Button>();
    const engine::Ref<DebugEnabler> debugRef(debug);
    tapTarget->onClick.addPersistentListener([debugRef] {
        if (debugRef) debugRef->OnInfoClick();
    });

    engine::GameObject* languages = child(engine, detail, std::string(LANGUAGE_PANEL), false);
    auto* languageController = languages->addComponent<LanguagePanelController>();
    languageController->container = container;
    // The panel is its own button parent, so the language buttons go directly under it and are
    // shown and hidden with it.
    languageController->buttonsParent = languages;
    languageController->buttonPrefab = languagePrefab;

    // The retailers part gets the menu object and the panel controller, so it can be built only
    // once both exist and the two levels are assigned.
    RetailersLayer::build(engine, menu, *panel, container, changeColorEvent);
    return logic;
}
