/*
 * Stores a line's points with bounds-checked access and computes the world box around them,
 * converting from object space when needed.
 */
#include "engine/ui/LineRenderer.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

// A negative count empties the line.
void LineRenderer::setPositionCount(int count) { positions_.resize(static_cast<std::size_t>(std::max(count, 0))); }

glm::vec3 LineRenderer::getPosition(int index) const {
    // A bad index reads as the origin.
    if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::setPosition(int index, glm::vec3 position) {
    if (index < 0 || index >= positionCount()) return;
    positions_[static_cast<std::size_t>(index)] = position;
}

Bounds LineRenderer::bounds() const {
    auto toWorld = [this](glm::vec3 p) { return useWorldSpace_ ? p : transform().transformPoint(p); };
    if (positions_.empty()) return Bounds(transform().position(), glm::vec3(0.0f));
    // Starts at the first point, not the origin, which would otherwise stretch the box.
    Bounds world(toWorld(positions_.front()), glm::vec3(0.0f));
    for (const glm::vec3& p : positions_) world.encapsulate(toWorld(p));
    return world;
}

}  // namespace engine
