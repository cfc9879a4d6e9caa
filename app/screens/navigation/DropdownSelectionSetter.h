#pragma once

#include <string>

#include "engine/core/Component.h"

// On a drop-down's selection label: shows the chosen entry, the fixed entries ("all
// routes", "my routes", "all retailers") as their upper-cased translations.
class DropdownSelectionSetter : public engine::ComponentOf<DropdownSelectionSetter> {
public:
    void SetTextTo(const std::string& text);
    void SetTextToRetailers(const std::string& text);

private:
    void show(const std::string& text);
};
