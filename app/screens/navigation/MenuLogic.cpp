/*
 * Builds the theme entries of the menu at start and turns clicks into a selection in the shared
 * container and a colour raised through an event. A theme's button and its toggle end in the same
 * two calls, the selection first and the colour second. When no toggle is left on, the menu falls
 * back to all routes in the default colour. The arrangements page is separate: it is filled from a
 * setting and opened through the panel controller.
 */
#include "app/screens/navigation/MenuLogic.h"

#include "app/route/records/OptionalFeature.h"
#include "app/screens/navigation/DropdownSelectionSetter.h"
#include "app/screens/navigation/MenuPanelController.h"
#include "app/shared/ImageColorSetter.h"
#include "app/shared/TextCase.h"
#include "app/shared/TextColorSetter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "engine/ui/ColorUtility.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace {

engine::Image* firstImage(engine::GameObject* object) {
    return object ? object->getComponentInChildren<engine::Image>(true) : nullptr;
}

void showText(engine::GameObject* object, const std::string& text) {
    if (auto* label = object->getComponentInChildren<engine::TextLabel>(true)) label->setText(text);
}

}  // namespace

void MenuLogic::raiseColor(const std::string& hex) {
    if (changeColorEvent) changeColorEvent->RaiseWithString(hex);
}

void MenuLogic::start() {
    // All later steps read the app record through the container, so without it no entry is made
    // and no listener is added.
    if (!container || !container->serverApp) {
        engine::Log::warning("The menu has no app to show", this);
        return;
    }
    if (accountButton && container->serverApp->HasFeature(OptionalFeature::DISABLED_ACCOUNTS)) {
        accountButton->gameObject()->setActive(false);
    }
    // The "#" is put in front here, so a pure red default gives "#FF0000". The listeners below
    // copy the text, since it ends with this method.
    const std::string defaultHex = "#" + engine::ColorUtility::toHtmlStringRGB(container->defaultColor);
    // These clicks raise only the default colour; they do not touch the container's selected
    // theme.
    for (const auto& entry : {myRoutesButton, allRoutesButton}) {
        engine::GameObject* object = entry.get();
        if (!object) continue;
        if (auto* image = firstImage(object)) image->setColor(container->defaultColor);
        if (auto* button = object->getComponentInChildren<engine::Button>(true)) {
            button->onClick.addListener([this, defaultHex] { raiseColor(defaultHex); });
        }
    }
    for (const Theme& theme : container->getThemes()) addTheme(theme, defaultHex);
}

// Button and toggle are made independently: either is left out when its prefab or its parent is
// not set. The name is upper-cased once and used both as the shown text and as the selection, so
// "Nature" is shown and selected as "NATURE".
void MenuLogic::addTheme(const Theme& theme, const std::string& defaultHex) {
    const std::string name = TextCase::ToUpper(theme.theme.name);
    const std::string color = theme.theme.color;
    engine::GameObject* button =
        buttonPrefab && dropdownTransform ? engine().instantiate(*buttonPrefab, &dropdownTransform->transform()) : nullptr;
    engine::GameObject* toggleObject =
        togglePrefab && toggleTransform ? engine().instantiate(*togglePrefab, &toggleTransform->transform()) : nullptr;

    if (toggleObject) {
        toggleObject->setActive(true);
        // A new toggle starts in the default colour; the theme's own colour is raised only once
        // the toggle goes on.
        for (auto* setter : toggleObject->getComponentsInChildren<ImageColorSetter>(true)) setter->OnChangeColor(defaultHex);
        showText(toggleObject, name);
        if (auto* setter = toggleObject->getComponentInChildren<TextColorSetter>(true)) setter->OnChangeColor(defaultHex);
        if (auto* toggle = toggleObject->getComponentInChildren<engine::Toggle>(true)) {
            // The parent is set here, because the toggle object exists only if it was. The group
            // may still be null.
            engine::ToggleGroup* group = toggleTransform->getComponent<engine::ToggleGroup>();
            toggle->setGroup(group);
            // The listener outlives this call, so it keeps a reference it can test instead of the
            // bare pointer.
            const engine::Ref<engine::ToggleGroup> groupRef(group);
            toggle->onValueChanged.addListener([this, name, color, groupRef](bool on) {
                if (on) {
                    engine::Log::info("Changing theme selection to " + name, this);
                    container->SetSelectedTheme(name);
                    raiseColor(color);
                } else if (!groupRef || !groupRef->anyTogglesOn()) {
                    // Reached when a toggle goes off and no other in its group is on, or the group
                    // is gone. When one theme replaces another and the new toggle is already on,
                    // the old one's off call does nothing.
                    OnAllRoutesClick();
                }
            });
        }
    }
    if (button) {
        button->setActive(true);
        showText(button, name);
        engine::Color tint;
        // A theme colour that does not parse leaves the button untinted and without action.
        if (engine::ColorUtility::tryParseHtmlString(color, tint)) {
            if (auto* image = firstImage(button)) image->setColor(tint);
            if (auto* control = button->getComponentInChildren<engine::Button>(true)) {
                control->onClick.addListener([this, name, color] { selectTheme(name, color); });
            }
        }
    }
}

void MenuLogic::selectTheme(const std::string& upperName, const std::string& color) {
    // The setters compare with lower-case keys, so even a theme called "all_routes" arrives as
    // "ALL_ROUTES" and is shown untranslated.
    for (auto* selection : gameObject()->getComponentsInChildren<DropdownSelectionSetter>(true)) selection->SetTextTo(upperName);
    container->SetSelectedTheme(upperName);
    raiseColor(color);
}

void MenuLogic::OnAllRoutesClick() {
    engine::Log::info("Showing all routes", this);
    if (container) {
        // The selection is the untranslated key, the same one that the drop-down label recognises
        // and translates.
        container->SetSelectedTheme("all_routes");
        raiseColor("#" + engine::ColorUtility::toHtmlStringRGB(container->defaultColor));
    }
}

void MenuLogic::OnLoadArrangementen() {
    engine::Log::info("Loading arrangementen", this);
    TextController* page = m_TextController.get();
    if (!page) return;
    page->gameObject()->setActive(true);
    // A missing setting reads as empty. The panel then still opens, with the page's content left
    // as it was.
    const std::string url = engine::Settings::shared().getOr(ARRANGEMENTS_SETTING, "");
    if (url.empty()) {
        engine::Log::warning("No arrangements page is set (menu.arrangements_url)", this);
    } else {
        page->SetWebPage(url);
    }
    // This also hides the page's siblings, which activating the page above does not do.
    if (m_Controller) m_Controller->OpenIntermediary(page->gameObject());
}
