#pragma once

#include "engine/core/Component.h"

namespace platform {

// Draws its plane's boundary as a mesh while enabled; headless nothing is drawn, so the
// enabled flag is what debugging tools switch and read.
class ARPlaneMeshVisualizer : public engine::ComponentOf<ARPlaneMeshVisualizer> {};

}  // namespace platform
