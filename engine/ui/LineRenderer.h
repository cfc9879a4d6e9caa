#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/Color.h"
#include "engine/ui/Renderer.h"

namespace engine {

// Draws a polyline through its points, in world space or in its object's space.
class LineRenderer : public ComponentOf<LineRenderer, Renderer> {
public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Growing adds points at the origin; shrinking drops the last ones.
    void setPositionCount(int count);
    const std::vector<glm::vec3>& positions() const { return positions_; }
    void setPositions(std::vector<glm::vec3> positions) { positions_ = std::move(positions); }
    glm::vec3 getPosition(int index) const;
    // An index outside 0..count-1 changes nothing.
    void setPosition(int index, glm::vec3 position);

    bool useWorldSpace() const { return useWorldSpace_; }
    void setUseWorldSpace(bool world) { useWorldSpace_ = world; }
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    float startWidth() const { return startWidth_; }
    void setStartWidth(float w) { startWidth_ = w; }
    float endWidth() const { return endWidth_; }
    void setEndWidth(float w) { endWidth_ = w; }
    const Color& startColor() const { return startColor_; }
    void setStartColor(const Color& c) { startColor_ = c; }
    const Color& endColor() const { return endColor_; }
    void setEndColor(const Color& c) { endColor_ = c; }

    // Empty bounds at the object's position when the line has no points.
    Bounds bounds() const override;

private:
    std::vector<glm::vec3> positions_;
    bool useWorldSpace_ = true;
    bool loop_ = false;
    float startWidth_ = 1.0f;
    float endWidth_ = 1.0f;
    Color startColor_;
    Color endColor_;
};

}  // namespace engine
