/*
 * Clones a button template for each language at start, tints and labels the clone, and wires its
 * tap to the localisation service. The clones are kept in gameObjects, so that onChangeColor can
 * later pass a new colour to the setters inside them.
 */
#include "app/screens/settings/LanguagePanelController.h"

#include <fmt/format.h>

#include "app/shared/ImageColorSetter.h"
#include "app/shared/TextCase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorUtility.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "platform/l10n/Localization.h"

void LanguagePanelController::start() {
    if (!container || !container->serverApp || !buttonPrefab || !buttonsParent) return;
    for (const AppLanguage& language : container->getLanguages()) {
        engine::GameObject* button = engine().instantiate(*buttonPrefab, &buttonsParent->transform());
        // Activated explicitly, so the template itself can stay inactive in the scene.
        button->setActive(true);
        gameObjects.emplace_back(button);
        if (auto* image = button->getComponentInChildren<engine::Image>(true)) image->setColor(container->defaultColor);
        if (auto* label = button->getComponentInChildren<engine::TextLabel>(true)) {
            label->setText(TextCase::ToUpper(language.translated_name));
        }
        if (auto* control = button->getComponentInChildren<engine::Button>(true)) {
            // Name and locale are copied into the listener, because the loop variable is out of
            // scope by the time of a tap.
            control->onClick.addListener([this, name = language.name, code = language.locale] {
                engine::Log::info(fmt::format("Setting language to {} {}", name, code), this);
                platform::Localization::setLanguageAndCode(name, code);
            });
        }
    }
}

void LanguagePanelController::onChangeColor(const std::string& hexColor) {
    // Parsed only as a check: the setters receive the original string, and one that does not parse
    // changes no button.
    engine::Color parsed;
    if (!engine::ColorUtility::tryParseHtmlString(hexColor, parsed)) return;
    for (const auto& button : gameObjects) {
        if (!button) continue;
        if (auto* setter = button->getComponentInChildren<ImageColorSetter>(true)) setter->OnChangeColor(hexColor);
    }
}
