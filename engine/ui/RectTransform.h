#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

// The rectangle of a UI element, laid out in its parent's rectangle: anchors (fractions of
// the parent's rectangle) fix a reference area, the size delta adds to it, and the pivot is
// the point of the rectangle that the object's transform positions. The transform stays
// the single truth for where the element is; the anchored position (the pivot's offset
// from the anchors' reference point) is read and written through it, so a new element
// sits at its parent's pivot until it is placed.
class RectTransform : public ComponentOf<RectTransform> {
public:
    enum class Axis { Horizontal, Vertical };

    glm::vec2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(glm::vec2 a) { anchorMin_ = a; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(glm::vec2 a) { anchorMax_ = a; }
    glm::vec2 pivot() const { return pivot_; }
    void setPivot(glm::vec2 p) { pivot_ = p; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(glm::vec2 s) { sizeDelta_ = s; }

    // The nearest rectangle among the parents, or none for a root.
    RectTransform* parentRect() const;

    // Size of the rectangle: the anchors' share of the parent's size plus the size delta.
    glm::vec2 size() const;
    // The rectangle in the object's own space: the pivot at the origin.
    Rect rect() const;
    // Sets the size along one axis, keeping the anchors.
    void setSizeWithCurrentAnchors(Axis axis, float size);

    glm::vec2 anchoredPosition() const;
    void setAnchoredPosition(glm::vec2 position);

    // Corners in world space: bottom left, top left, top right, bottom right.
    std::array<glm::vec3, 4> worldCorners() const;

private:
    glm::vec2 anchorReference() const;  // in the parent's space

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace engine
