/*
 * Keeps the menu's retailers entry and its category drop-down in step with the container's
 * retailers. Each onEnable destroys the buttons in made_, derives the categories again and creates
 * one button for each. A tap passes the category to the retailer screen, then updates the
 * drop-down.
 */
#include "app/screens/retailers/RetailersEnabler.h"

#include <algorithm>

#include "app/screens/navigation/DropdownController.h"
#include "app/screens/retailers/RetailerController.h"
#include "app/shared/TextCase.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"

std::vector<std::string> RetailersEnabler::categories(const std::vector<RetailerHolder>& retailers) {
    std::vector<std::string> found;
    for (const RetailerHolder& holder : retailers) {
        for (std::string& category : holder.categories()) {
            // A linear search keeps the order of first sight, which a set would lose. The
            // comparison is exact, so "Food" and "food" count as two categories.
            if (std::find(found.begin(), found.end(), category) == found.end()) found.push_back(std::move(category));
        }
    }
    return found;
}

void RetailersEnabler::onEnable() {
    if (!container) return;
    const std::vector<RetailerHolder>& retailers = container->getRetailers();
    if (retailersButton) retailersButton->setActive(!retailers.empty());
    // Runs before the early return below, so old buttons go even when no new ones can be made.
    for (const auto& button : made_) {
        if (button) engine().destroyImmediate(button.get());
    }
    made_.clear();
    if (!retailersDropdownButton || !m_DropDownTransform) return;
    const engine::Ref<RetailersEnabler> self(this);
    for (const std::string& category : categories(retailers)) {
        const std::string shown = TextCase::ToUpper(category);
        engine::GameObject* go = engine().instantiate(*retailersDropdownButton, &m_DropDownTransform->transform(), false);
        go->setActive(true);
        made_.emplace_back(go);
        if (auto* label = go->getComponentInChildren<engine::TextLabel>(true)) label->setText(shown);
        auto* button = go->getComponentInChildren<engine::Button>(true);
        if (!button) continue;
        // Carries both spellings: Initialize matches case-sensitively and needs the category as
        // the records write it, while the upper-case form is only for display.
        button->onClick.addListener([self, category, shown] {
            if (!self) return;
            if (self->m_RetailerController) self->m_RetailerController->Initialize(category);
            if (self->m_Dropdown) {
                self->m_Dropdown->OnDropdownClick();
                self->m_Dropdown->SetCurrentSelectionText(shown);
            }
        });
    }
}
