#pragma once

#include "engine/core/Component.h"

namespace platform {

// Depth occlusion of virtual content by the real scene, on while enabled. Headless there
// is nothing to occlude, so its state is its enabled flag.
class AROcclusionManager : public engine::ComponentOf<AROcclusionManager> {};

}  // namespace platform
