/*
 * Builds the retailers screen, its drop-down and detail panel, and the menu entry that opens it.
 * Data reaches the list through RetailerController::Initialize, while a tap on a row travels
 * through the shared click event to a listener that shows the detail panel. Listeners that must
 * work while the screen is hidden sit on the menu, the others on the screen. The lambdas hold Refs
 * and test them before use, since the objects they point at can disappear before the listener
 * does.
 */
#include "app/scenes/RetailersLayer.h"

#include <string>

#include "app/scenes/SceneAssets.h"
#include "app/scenes/UiElements.h"
#include "app/screens/navigation/DropdownController.h"
#include "app/screens/navigation/DropdownSelectionSetter.h"
#include "app/screens/navigation/MenuPanelController.h"
#include "app/screens/retailers/RetailerController.h"
#include "app/screens/retailers/RetailerDuoPanel.h"
#include "app/screens/retailers/RetailersEnabler.h"
#include "app/shared/GameEventListener.h"
#include "app/shared/ImageColorSetter.h"
#include "app/shared/TextColorSetter.h"
#include "app/shared/TextController.h"
#include "engine/core/Engine.h"
#include "engine/ui/AnimatorController.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {

using Generics::Events::GameEvent;
using Generics::Events::GameEventListener;

// "Close" at first; the triggers "Open" and "Close" move between the two.
std::shared_ptr<engine::AnimatorController> dropdownStates() {
    auto controller = std::make_shared<engine::AnimatorController>("RetailerDropdown");
    controller->addParameter(DropdownController::OPEN, engine::AnimatorControllerParameterType::Trigger);
    controller->addParameter(DropdownController::CLOSE, engine::AnimatorControllerParameterType::Trigger);
    engine::AnimatorControllerLayer& layer = controller->addLayer("Base");
    layer.defaultState = DropdownController::CLOSE;
    // A trigger and the state it leads to share one name, so a single string fills both the
    // destination and the condition. Renaming one without the other would break the move.
    auto to = [](const char* state) {
        engine::AnimatorStateTransition t;
        t.destinationState = state;
        t.conditions.push_back({engine::AnimatorConditionMode::If, state, 0.0f});
        return t;
    };
    // Each state has one way out, to the other state. Setting "Open" while already open therefore
    // matches no transition from the current state.
    layer.states.push_back({DropdownController::CLOSE, 0.0f, false, {to(DropdownController::OPEN)}, {}});
    layer.states.push_back({DropdownController::OPEN, 0.0f, false, {to(DropdownController::CLOSE)}, {}});
    return controller;
}

// Returns the object it was given so that it can wrap a creation call. The object must already
// have a RectTransform, as the result of getComponent is used without a check.
engine::GameObject* sized(engine::GameObject* go, glm::vec2 size) {
    go->getComponent<engine::RectTransform>()->setSizeDelta(size);
    return go;
}

// A row: two slots side by side, each a picture carrying its name, distance and button.
engine::GameObject* row(engine::Engine& engine, engine::GameObject* templates) {
    // The row's 1080 units are exactly the two slots of 540 below, so a change to one width needs
    // the other changed too.
    engine::GameObject* go = sized(UiElements::element(engine, "RetailerRow", templates), {1080.0f, RetailersLayer::ROW_HEIGHT});
    go->addComponent<engine::HorizontalLayoutGroup>();
    auto* panel = go->addComponent<RetailerDuoPanel>();
    // The index ties the arrays together: picture, button, name and distance at index 1 all belong
    // to the second slot.
    for (std::size_t i = 0; i < 2; ++i) {
        engine::GameObject* slot = sized(UiElements::element(engine, RetailerDuoPanel::SLOTS[i], go),
                                         {540.0f, RetailersLayer::ROW_HEIGHT});
        panel->rhImages[i] = slot->addComponent<engine::RawImage>();
        panel->rhButtons[i] = slot->addComponent<engine::Button>();
        panel->rhText[i] = UiElements::label(engine, RetailerDuoPanel::NAME, slot);
        // The name and the band get a colour setter; the distance label has none and is left out
        // of colour changes.
        panel->rhText[i]->gameObject()->addComponent<TextColorSetter>();
        panel->distText[i] = UiElements::label(engine, RetailerDuoPanel::DISTANCE, slot);
        UiElements::element(engine, "Band", slot)->addComponent<engine::Image>()->gameObject()->addComponent<ImageColorSetter>();
    }
    // Fetched under the same name as the listener in build, which is how a tap on a row opens the
    // detail panel.
    panel->OnRetailerClick = SceneAssets::shared<GameEvent>(engine, RetailersLayer::RETAILER_CLICK_EVENT);
    return go;
}

// Takes the action by value and moves it into the button, so a temporary lambda is accepted and
// nothing refers back to the caller's copy.
template <class F>
void onClick(engine::Button* button, F action) {
    button->onClick.addPersistentListener(std::move(action));
}

}  // namespace

// Expects a live menu object and menu panel, and adds its own components to the menu. The
// container is copied into the controller first and moved into the enabler at the end, so both
// share one container; an earlier move would leave the enabler with null.
RetailerController* RetailersLayer::build(engine::Engine& engine, engine::GameObject* menu, MenuPanelController& menuPanel,
                                          std::shared_ptr<QuonContainer> container,
                                          std::shared_ptr<GameEvent> changeColorEvent) {
    engine::GameObject* screen = UiElements::canvas(engine, CANVAS, SORTING_ORDER);
    // Hidden from the start; the menu entry's listener is what activates it.
    screen->setActive(false);
    engine::GameObject* panel = UiElements::stretched(engine, PANEL, screen);
    auto* controller = panel->addComponent<RetailerController>();
    controller->container = container;
    const engine::Ref<RetailerController> retailers(controller);
    const engine::Ref<MenuPanelController> menuRef(&menuPanel);
    const engine::Ref<engine::GameObject> screenRef(screen);
    // Going back lets the controller react while the screen is still active, then hides the screen
    // and opens the menu. Each step is guarded on its own, so a missing object does not stop the
    // rest.
    onClick(UiElements::button(engine, "BackToMenu", panel, "Terug"), [retailers, menuRef, screenRef] {
        if (retailers) retailers->OnBackToMenu();
        if (screenRef) screenRef->setActive(false);
        if (menuRef) menuRef->OnToggleMenu(true);
    });

    // The category drop-down.
    engine::GameObject* dropdownObject = UiElements::element(engine, "Dropdown", panel);
    dropdownObject->addComponent<engine::Animator>()->setController(dropdownStates());
    auto* dropdown = dropdownObject->addComponent<DropdownController>();
    dropdown->m_Type = DropdownType::RetailerCategories;
    dropdown->arrow = UiElements::element(engine, "Arrow", dropdownObject)->addComponent<engine::Image>();
    dropdown->m_CurrentSelectionText = UiElements::label(engine, "Selection", dropdownObject);
    auto* selection = dropdown->m_CurrentSelectionText->gameObject()->addComponent<DropdownSelectionSetter>();
    controller->m_Dropdown = dropdown;
    const engine::Ref<DropdownController> dropdownRef(dropdown);
    const engine::Ref<DropdownSelectionSetter> selectionRef(selection);
    onClick(UiElements::button(engine, "Toggle", dropdownObject, ""), [dropdownRef] {
        if (dropdownRef) dropdownRef->OnDropdownClick();
    });
    engine::GameObject* options = UiElements::element(engine, "Options", dropdownObject);
    options->addComponent<engine::VerticalLayoutGroup>();
    // Lists all retailers and sets the selection label to match, so the two cannot drift apart.
    // Both the first option and the menu entry use it, each with its own copy of the Refs.
    auto showAll = [retailers, selectionRef] {
        if (retailers) retailers->Initialize(RetailerController::ALL_RETAILERS);
        if (selectionRef) selectionRef->SetTextToRetailers(RetailerController::ALL_RETAILERS);
    };
    onClick(UiElements::button(engine, "AllRetailers", options, "Alle winkels"), [showAll, dropdownRef] {
        showAll();
        // The same call as the toggle button makes: the option was tapped in an open drop-down, so
        // this folds it away again.
        if (dropdownRef) dropdownRef->OnDropdownClick();
    });

    engine::GameObject* list = UiElements::stretched(engine, "List", panel);
    engine::GameObject* content = UiElements::element(engine, "Content", list);
    auto* contentRect = content->getComponent<engine::RectTransform>();
    // Anchored to the top of the list; rows go downwards from there.
    contentRect->setAnchorMin({0.0f, 1.0f});
    // With the anchors spanning the parent's full width at its top edge, a size delta of 0 means
    // as wide as the list and, before any rows, zero high. The pivot at the top keeps that edge in
    // place when the height grows.
    contentRect->setAnchorMax({1.0f, 1.0f});
    contentRect->setPivot({0.5f, 1.0f});
    contentRect->setSizeDelta({0.0f, 0.0f});
    contentRect->setAnchoredPosition({0.0f, 0.0f});
    content->addComponent<engine::VerticalLayoutGroup>();
    controller->parentTransform = contentRect;

    engine::GameObject* templates = UiElements::element(engine, "RetailerTemplates", panel);
    templates->setActive(false);
    controller->retailerDuoPanel = row(engine, templates);
    // Kept under the inactive templates so that it is not seen itself; the enabler receives it
    // below as the button for categories.
    engine::GameObject* categoryButton = UiElements::button(engine, "CategoryButton", templates, "")->gameObject();

    // The detail panel over the list.
    engine::GameObject* shown = UiElements::stretched(engine, DETAIL, screen);
    controller->detailImage = UiElements::rawImage(engine, "Image", shown);
    controller->detailTitle = UiElements::label(engine, "Title", shown);
    controller->m_DetailTextController = UiElements::textController(engine, "Text", shown);
    // These four buttons get no listener here. The controller receives them, because what they do
    // depends on the retailer shown.
    controller->callButton = UiElements::button(engine, "CallButton", shown, "Bellen");
    controller->websiteButton = UiElements::button(engine, "WebsiteButton", shown, "Website");
    controller->routeButton = UiElements::button(engine, "RouteButton", shown, "Route");
    controller->m_DiscountButton = UiElements::button(engine, "DiscountButton", shown, "Bekijk korting");
    const engine::Ref<engine::GameObject> shownRef(shown);
    // Closing hides only the detail panel; the list and the chosen category below it stay as they
    // were.
    onClick(UiElements::button(engine, "CloseDetail", shown, "Sluiten"), [shownRef] {
        if (shownRef) shownRef->setActive(false);
    });
    shown->setActive(false);
    // On the screen itself, as rows can be tapped only while it is shown.
    auto* clicks = screen->addComponent<GameEventListener>();
    clicks->Event = SceneAssets::shared<GameEvent>(engine, RETAILER_CLICK_EVENT);
    clicks->Response.addPersistentListener([shownRef] {
        if (shownRef) shownRef->setActive(true);
    });
    // On the menu, which stays active while the screen comes and goes.
    auto* colours = menu->addComponent<GameEventListener>();
    colours->Event = std::move(changeColorEvent);
    colours->StringResponse.addPersistentListener([retailers](const std::string& color) {
        if (retailers) retailers->OnChangeColor(color);
    });

    // The menu's entry closes the menu and lists every retailer.
    engine::GameObject* entry = UiElements::element(engine, ENTRY, menu);
    entry->addComponent<engine::Image>();
    entry->addComponent<engine::TextLabel>()->setText("Winkels");
    onClick(entry->addComponent<engine::Button>(), [menuRef, screenRef, showAll] {
        // Tested before the menu is closed: without a screen to show, the tap leaves the menu open
        // instead of closing it onto nothing.
        if (!screenRef) return;
        if (menuRef) menuRef->OnToggleMenu(false);
        // The screen is activated before the list is filled, so Initialize runs on a controller
        // that is active.
        screenRef->setActive(true);
        showAll();
    });

    auto* enabler = menu->addComponent<RetailersEnabler>();
    enabler->container = std::move(container);
    enabler->retailersButton = entry;
    enabler->retailersDropdownButton = categoryButton;
    // The same parent as the "All retailers" button, so the category buttons added here follow it
    // in the vertical layout.
    enabler->m_DropDownTransform = options;
    enabler->m_RetailerController = controller;
    enabler->m_Dropdown = dropdown;
    return controller;
}
