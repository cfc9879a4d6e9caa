#pragma once

#include "engine/core/Component.h"

// Keeps the animator of its object in its state while the object is disabled.
class PreserveAnimatorState : public engine::ComponentOf<PreserveAnimatorState> {
protected:
    void start() override;
};
