#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

// An on/off control, optionally one of a group of which at most one is on.
class Toggle : public ComponentOf<Toggle, Selectable> {
public:
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes; turning on switches the group's
    // others off.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    ToggleGroup* group() const { return group_.get(); }
    void setGroup(ToggleGroup* group);

    // A user's tap: flips the toggle, except that a group that may not be all off keeps
    // its one toggle on. False when the toggle could not be used.
    bool click();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void set(bool on, bool notify);

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

}  // namespace engine
