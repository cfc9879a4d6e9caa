#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A push button. onClick holds the listeners bound by the scene builder (persistent) and
// those added by code (run time).
class Button : public ComponentOf<Button, Selectable> {
public:
    Event<> onClick;

    // A user's tap: raises onClick when the button can be used; false when it could not.
    bool click();
};

}  // namespace engine
