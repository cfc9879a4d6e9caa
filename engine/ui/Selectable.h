#pragma once

#include "engine/core/Component.h"

namespace engine {

// Base of the controls a user operates (buttons, toggles, sliders, fields, dropdowns).
// A control reacts only while it is active and enabled, interactable itself, and no
// canvas group above it forbids interaction.
class Selectable : public Component {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    bool isInteractable() const;

private:
    bool interactable_ = true;
};

}  // namespace engine
