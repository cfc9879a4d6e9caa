#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// Lays out the active direct children that have rectangles one after the other from the
// top left, along one axis (VerticalLayoutGroup, HorizontalLayoutGroup), each child keeping
// its own size along it; with child control across, children also span the group across
// the axis inside the padding. Layout runs after each frame's updates and on setLayout().
class LayoutGroup : public Component {
public:
    struct Padding {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };

    const Padding& padding() const { return padding_; }
    void setPadding(const Padding& p) { padding_ = p; }
    float spacing() const { return spacing_; }
    void setSpacing(float s) { spacing_ = s; }
    bool childControlAcross() const { return controlAcross_; }
    void setChildControlAcross(bool on) { controlAcross_ = on; }

    void setLayout();
    // The size the children and padding need: along the axis their sum with spacing,
    // across it the widest.
    glm::vec2 preferredSize() const;

protected:
    explicit LayoutGroup(bool vertical) : vertical_(vertical) {}
    void lateUpdate() override { setLayout(); }

private:
    bool vertical_;
    Padding padding_;
    float spacing_ = 0.0f;
    bool controlAcross_ = false;
};

}  // namespace engine
