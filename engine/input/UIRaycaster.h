#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/input/UIRaycastResult.h"

namespace engine {

class Engine;

// The pointer against the user interface: every raycast-target element (an active,
// enabled image, raw image or text label with raycastTarget on) in an enabled canvas and
// not behind a canvas group that stops raycasts, whose rectangle, seen through its
// canvas's camera (overlays: as laid out in pixels), holds the screen point. Hits come top
// first: overlay canvases before camera and world ones, then by sorting order (higher
// first), then by drawing order within a canvas (later first).
class UIRaycaster {
public:
    static std::vector<UIRaycastResult> raycastAll(Engine& engine, glm::vec2 screenPoint);
};

}  // namespace engine
