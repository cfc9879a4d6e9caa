#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/state/QuonContainer.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class DropdownController;
class RetailerController;

// On the menu: shows the retailers entry when the app has retailers, and fills the
// category drop-down with one button per category (upper case) that lists that category.
// Each enabling replaces the buttons it made before; empty pieces of a category list
// ("a,,b", a trailing comma) make no button.
class RetailersEnabler : public engine::ComponentOf<RetailersEnabler> {
public:
    // Set in the scene.
    std::shared_ptr<QuonContainer> container;
    engine::Ref<engine::GameObject> retailersButton;
    engine::Ref<engine::GameObject> retailersDropdownButton;
    engine::Ref<engine::GameObject> m_DropDownTransform;
    engine::Ref<RetailerController> m_RetailerController;
    engine::Ref<DropdownController> m_Dropdown;

    // The distinct trimmed pieces of the retailers' comma-separated subtypes, first seen first.
    static std::vector<std::string> categories(const std::vector<RetailerHolder>& retailers);

protected:
    void onEnable() override;

private:
    std::vector<engine::Ref<engine::GameObject>> made_;
};
