#pragma once

#include "engine/core/Component.h"

namespace platform {

// The marker SDK's scene component: once enabled on an initialised runtime, the SDK runs;
// it counts as enabled while the component is.
class MarkerBehaviour : public engine::ComponentOf<MarkerBehaviour> {
protected:
    void onEnable() override;
    void onDisable() override;

private:
    bool counted_ = false;
};

}  // namespace platform
