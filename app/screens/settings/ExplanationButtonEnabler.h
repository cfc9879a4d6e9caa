#pragma once

#include <memory>

#include "app/state/QuonContainer.h"
#include "engine/core/Component.h"

// Shows the tutorial button only when the app has tutorials.
class ExplanationButtonEnabler : public engine::ComponentOf<ExplanationButtonEnabler> {
public:
    std::shared_ptr<QuonContainer> container;

protected:
    void onEnable() override;
};
