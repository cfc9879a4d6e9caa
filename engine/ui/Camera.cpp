/*
 * Converts points between world, viewport and screen space, and builds matrices and rays from the
 * camera object's position and rotation. The perspective and orthographic conversions share
 * halfExtentAt: worldToViewportPoint divides by the view's extent and viewportToWorldPoint
 * multiplies by it. The screen versions add only a scaling by the pixel size, which comes from the
 * target texture or the screen.
 */
#include "engine/ui/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/ui/Screen.h"

namespace engine {

namespace {
// Points on the camera plane project to infinity; a tiny depth keeps the result finite.
constexpr float MIN_DEPTH = 1e-6f;
}  // namespace

// Inactive objects and missing or disabled cameras are passed over, so a later tagged object can
// still supply the result.
Camera* Camera::main(Engine& engine) {
    for (GameObject* go : engine.findGameObjectsWithTag(MAIN_CAMERA_TAG)) {
        if (!go->activeInHierarchy()) continue;
        if (Camera* camera = go->getComponent<Camera>(); camera && camera->enabled()) return camera;
    }
    return nullptr;
}

int Camera::pixelWidth() const {
    if (target_ && !target_->empty()) return target_->width();
    return Screen::of(engine()).width();
}

int Camera::pixelHeight() const {
    if (target_ && !target_->empty()) return target_->height();
    return Screen::of(engine()).height();
}

Rect Camera::pixelRect() const {
    return Rect{0.0f, 0.0f, static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight())};
}

float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

// Perspective extents grow with depth: at 90 degrees, depth 10 and aspect 2, the result is (20,
// 10). A negative depth makes both negative; orthographic extents ignore depth.
glm::vec2 Camera::halfExtentAt(float depth) const {
    const float halfHeight =
        orthographic_ ? orthographicSize_ : depth * std::tan(glm::radians(fieldOfView_) * 0.5f);
    return {halfHeight * aspect(), halfHeight};
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // The object's scale does not stretch the view.
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic_) {
        const glm::vec2 half = halfExtentAt(1.0f);
        return glm::orthoLH_NO(-half.x, half.x, -half.y, half.y, near_, far_);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView_), aspect(), near_, far_);
}

glm::vec3 Camera::worldToViewportPoint(glm::vec3 world) const {
    const glm::vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    float depth = local.z;
    // The sign is kept so that a point just behind the camera still projects as one behind it.
    if (!orthographic_ && std::fabs(depth) < MIN_DEPTH) depth = depth < 0.0f ? -MIN_DEPTH : MIN_DEPTH;
    const glm::vec2 half = halfExtentAt(orthographic_ ? 1.0f : depth);
    // Behind a perspective camera the negative extents mirror x and y about 0.5. The returned z is
    // the real depth, not the clamped one, so viewportToWorldPoint can reverse the mapping.
    return {0.5f + local.x / (2.0f * half.x), 0.5f + local.y / (2.0f * half.y), local.z};
}

// In perspective a z of 0 collapses every viewport point onto the eye, so callers must supply a
// depth.
glm::vec3 Camera::viewportToWorldPoint(glm::vec3 viewport) const {
    const glm::vec2 half = halfExtentAt(viewport.z);
    const glm::vec3 local{(viewport.x - 0.5f) * 2.0f * half.x, (viewport.y - 0.5f) * 2.0f * half.y, viewport.z};
    return transform().position() + transform().rotation() * local;
}

glm::vec3 Camera::viewportToScreenPoint(glm::vec3 v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

glm::vec3 Camera::screenToViewportPoint(glm::vec3 s) const {
    return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

glm::vec3 Camera::worldToScreenPoint(glm::vec3 world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }

glm::vec3 Camera::screenToWorldPoint(glm::vec3 screen) const { return viewportToWorldPoint(screenToViewportPoint(screen)); }

Ray Camera::viewportPointToRay(glm::vec2 viewport) const {
    const glm::vec3 onNear = viewportToWorldPoint({viewport, near_});
    if (orthographic_) return Ray(onNear, transform().forward());
    // Taking the direction at depth 1 instead of from the near point keeps it non-zero even when
    // the near plane is 0.
    return Ray(onNear, viewportToWorldPoint({viewport, 1.0f}) - transform().position());
}

Ray Camera::screenPointToRay(glm::vec2 screen) const {
    return viewportPointToRay(glm::vec2(screenToViewportPoint({screen, 0.0f})));
}

}  // namespace engine
