/*
 * Stores each object's pose relative to its parent and works out world values by walking up the
 * parent chain on every call. Nothing is cached, so a change to a parent shows at once in its
 * descendants. World setters convert back through the parent's values before storing. Parent and
 * child links mirror each other and must change together, as setParent does.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace engine {

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // isChildOf is also true for the transform itself, so this refuses self-parenting as well.
    if (parent && parent->isChildOf(*this)) return;  // would make a cycle
    // The world pose must be read before relinking, since afterwards it would be derived from the
    // new parent; the active state is likewise needed as it was before.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    const bool wasActive = owner_->activeInHierarchy();

    if (parent_) parent_->detachChild(this);
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        owner_->moveToScene(parent_->owner_->scene());
    }
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // Divides by the size of the parent scale and then applies its sign: world scale 6 under a
        // parent of -2 gives -3, as -2 * -3 = 6. A parent scale of 0 gives 0 instead of a division
        // by zero.
        localScale_ = worldScale / glm::max(glm::abs(parentScale), glm::vec3(1e-12f)) * glm::sign(parentScale);
    }
    owner_->hierarchyActivationChanged(wasActive);
}

void Transform::detachChild(Transform* child) { std::erase(children_, child); }

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    const auto to = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(siblings.size()) - 1));
    if (siblings[to] == this) return;  // a list put in order moves few: most are in place
    const auto from = static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
    const auto at = [&siblings](std::size_t i) { return siblings.begin() + static_cast<std::ptrdiff_t>(i); };
    // Only the span between the two places shifts, by one. In A B C D, moving A to 2 rotates the
    // first three into B C A D; moving D to 1 rotates the last three into A D B C.
    if (from < to) {
        std::rotate(at(from), at(from + 1), at(to + 1));
    } else {
        std::rotate(at(to), at(from), at(from + 1));
    }
}

Transform* Transform::find(const std::string& name) const {
    for (Transform* c : children_) {
        if (c->owner_->name() == name) return c;
    }
    return nullptr;
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::vec3 Transform::position() const {
    // The object's own rotation and scale do not move its origin, so the parent's matrix is
    // enough.
    return parent_ ? glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::setPosition(glm::vec3 world) {
    localPosition_ = parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(world, 1.0f)) : world;
}

glm::quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::setRotation(glm::quat world) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

// Multiplies axis by axis, so it leaves out the skew that a rotated child gets under an unevenly
// scaled parent; localToWorldMatrix does include it.
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

glm::vec3 Transform::eulerAngles() const { return glm::degrees(glm::eulerAngles(rotation())); }

void Transform::setEulerAngles(glm::vec3 degrees) { setRotation(glm::quat(glm::radians(degrees))); }

// Left-handed, y up, z forward: the convention of the engine's scenes.
glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1.0f, 0.0f, 0.0f); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0.0f, 1.0f, 0.0f); }

void Transform::setUp(glm::vec3 direction) {
    if (glm::length(direction) == 0.0f) return;
    const glm::vec3 from = up();
    const glm::vec3 to = glm::normalize(direction);
    // Handled apart because the cross product of nearly opposite directions is close to zero and
    // gives no dependable axis.
    if (glm::dot(from, to) < -0.9999f) {
        // Opposite: any half turn about an axis across up will do; the forward axis keeps
        // a flat UI element flat.
        glm::vec3 axis = forward();
        if (glm::length(glm::cross(axis, from)) < 1e-4f) axis = right();
        setRotation(glm::angleAxis(glm::pi<float>(), glm::normalize(axis)) * rotation());
        return;
    }
    const glm::vec3 axis = glm::cross(from, to);
    if (glm::length(axis) < 1e-6f) return;  // already along it
    // Clamped because rounding can push the dot product just past 1, where acos gives NaN. Turning
    // up from (0,1,0) to (1,0,0) has dot 0, so 90 degrees about the axis (0,0,-1).
    const float angle = std::acos(std::clamp(glm::dot(from, to), -1.0f, 1.0f));
    // The turn is multiplied on the left because its axis is in world space.
    setRotation(glm::angleAxis(angle, glm::normalize(axis)) * rotation());
}

glm::vec3 Transform::transformPoint(glm::vec3 local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

}  // namespace engine
