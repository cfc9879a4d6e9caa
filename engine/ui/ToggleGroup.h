#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Toggle;

// Keeps at most one of its enabled toggles on.
class ToggleGroup : public ComponentOf<ToggleGroup> {
public:
    bool allowSwitchOff() const { return allowSwitchOff_; }
    void setAllowSwitchOff(bool allow) { allowSwitchOff_ = allow; }

    void registerToggle(Toggle& toggle);
    void unregisterToggle(Toggle& toggle);
    // Switches the other toggles off, raising their events.
    void notifyToggleOn(Toggle& toggle);
    void setAllTogglesOff();
    bool anyTogglesOn() const;
    std::vector<Toggle*> activeToggles() const;  // those that are on
    std::vector<Toggle*> toggles() const;

private:
    std::vector<Ref<Toggle>> toggles_;
    bool allowSwitchOff_ = false;
};

}  // namespace engine
