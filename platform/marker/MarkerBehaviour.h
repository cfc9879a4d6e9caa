#pragma once

#include "engine/core/Component.h"

namespace platform {

// The marker SDK's scene component: once enabled on an initialised runtime, the SDK runs.
class MarkerBehaviour : public engine::ComponentOf<MarkerBehaviour> {
protected:
    void onEnable() override;
};

}  // namespace platform
