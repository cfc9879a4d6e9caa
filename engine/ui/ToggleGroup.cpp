/*
 * Holds its toggles as refs in order of registration. Queries and switching work on the list of
 * live pointers that toggles() builds anew on each call.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

void ToggleGroup::registerToggle(Toggle& toggle) {
    // setGroup() and onEnable() can both register a toggle, so duplicates are dropped here.
    if (std::find(toggles_.begin(), toggles_.end(), Ref<Toggle>(&toggle)) == toggles_.end()) toggles_.emplace_back(&toggle);
}

void ToggleGroup::unregisterToggle(Toggle& toggle) {
    Toggle* gone = &toggle;
    std::erase_if(toggles_, [gone](const Ref<Toggle>& t) { return !t || t.get() == gone; });
}

void ToggleGroup::notifyToggleOn(Toggle& toggle) {
    // The loop runs over a copy, because listeners may register or unregister toggles meanwhile.
    for (Toggle* other : toggles()) {
        if (other != &toggle) other->setIsOn(false);
    }
}

void ToggleGroup::setAllTogglesOff() {
    // allowSwitchOff_ does not matter here: Toggle::click() consults it, setIsOn() does not.
    for (Toggle* t : toggles()) t->setIsOn(false);
}

bool ToggleGroup::anyTogglesOn() const { return !activeToggles().empty(); }

std::vector<Toggle*> ToggleGroup::activeToggles() const {
    std::vector<Toggle*> on;
    for (Toggle* t : toggles()) {
        if (t->isOn()) on.push_back(t);
    }
    return on;
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> live;
    for (const auto& t : toggles_) {
        if (t) live.push_back(t.get());
    }
    return live;
}

}  // namespace engine
