/*
 * Routes value changes through set(), which stores the value, lets the group switch the others off
 * and then raises the event. Membership in the group follows the enabled state.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::setIsOn(bool on) { set(on, true); }
void Toggle::setIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::set(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    // Runs even without notification, and the others still raise their own events.
    if (on && group_ && isActiveAndEnabled()) group_->notifyToggleOn(*this);
    if (notify) onValueChanged.invoke(on);
}

void Toggle::setGroup(ToggleGroup* group) {
    if (group_.get() == group) return;
    if (group_) group_->unregisterToggle(*this);
    group_ = group;
    if (group && isActiveAndEnabled()) {
        group->registerToggle(*this);
        if (isOn_) group->notifyToggleOn(*this);
    }
}

bool Toggle::click() {
    if (!isInteractable()) return false;
    // The tap counts as used although nothing changes.
    if (isOn_ && group_ && !group_->allowSwitchOff()) return true;
    setIsOn(!isOn_);
    return true;
}

void Toggle::onEnable() {
    if (group_) group_->registerToggle(*this);
}

void Toggle::onDisable() {
    if (group_) group_->unregisterToggle(*this);
}

}  // namespace engine
