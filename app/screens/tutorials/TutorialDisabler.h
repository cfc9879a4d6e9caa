#pragma once

#include <memory>

#include "app/state/QuonContainer.h"
#include "engine/core/Component.h"

// On the menu's tutorial entry: hides it for an app without tutorials.
class TutorialDisabler : public engine::ComponentOf<TutorialDisabler> {
public:
    std::shared_ptr<QuonContainer> container;

protected:
    void awake() override;
};
