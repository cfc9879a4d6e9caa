/*
 * Puts a drop-down's chosen entry on the label of its own object. Two fixed route keys and one
 * retailer key are translated and upper-cased first; other text appears exactly as passed, so a
 * caller brings theme names in their final spelling.
 */
#include "app/screens/navigation/DropdownSelectionSetter.h"

#include "app/shared/TextCase.h"
#include "engine/core/GameObject.h"
#include "engine/ui/TextLabel.h"
#include "platform/l10n/Localization.h"

void DropdownSelectionSetter::show(const std::string& text) {
    if (auto* label = getComponent<engine::TextLabel>()) label->setText(text);
}

void DropdownSelectionSetter::SetTextTo(const std::string& text) {
    if (text == "all_routes" || text == "my_routes") {
        show(TextCase::ToUpper(platform::Localization::translate(text)));
    } else {
        show(text);
    }
}

void DropdownSelectionSetter::SetTextToRetailers(const std::string& text) {
    show(text == "all_retailers" ? TextCase::ToUpper(platform::Localization::translate(text)) : text);
}
