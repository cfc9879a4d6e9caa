#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ray.h"
#include "engine/media/Texture.h"
#include "engine/ui/Color.h"
#include "engine/ui/Rect.h"

namespace engine {

// What a camera shows where nothing is drawn: the sky, its background colour, the last
// picture's depth only, or nothing.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A view into the scene from its object's pose: perspective (vertical field of view) or
// orthographic (half the view's height in world units). Nothing is drawn; the camera
// converts between world, viewport (0..1, origin bottom left) and screen points (pixels,
// origin bottom left) and casts rays. Points carry their depth in z: the distance along
// the camera's forward axis, negative behind it. A camera with a target texture measures
// its pixels on that texture instead of the screen.
class Camera : public ComponentOf<Camera> {
public:
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    // The first active, enabled camera tagged "MainCamera", or none.
    static Camera* main(Engine& engine);

    bool orthographic() const { return orthographic_; }
    void setOrthographic(bool orthographic) { orthographic_ = orthographic; }
    float fieldOfView() const { return fieldOfView_; }  // degrees, vertical
    void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float size) { orthographicSize_ = size; }
    float nearClipPlane() const { return near_; }
    void setNearClipPlane(float d) { near_ = d; }
    float farClipPlane() const { return far_; }
    void setFarClipPlane(float d) { far_ = d; }

    int cullingMask() const { return cullingMask_; }
    void setCullingMask(int mask) { cullingMask_ = mask; }
    float depth() const { return depth_; }
    void setDepth(float depth) { depth_ = depth; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void setClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    const Color& backgroundColor() const { return background_; }
    void setBackgroundColor(const Color& c) { background_ = c; }

    const std::shared_ptr<Texture>& targetTexture() const { return target_; }
    void setTargetTexture(std::shared_ptr<Texture> target) { target_ = std::move(target); }

    int pixelWidth() const;
    int pixelHeight() const;
    Rect pixelRect() const;
    float aspect() const;

    glm::vec3 worldToViewportPoint(glm::vec3 world) const;
    glm::vec3 worldToScreenPoint(glm::vec3 world) const;
    glm::vec3 viewportToWorldPoint(glm::vec3 viewport) const;
    glm::vec3 screenToWorldPoint(glm::vec3 screen) const;
    glm::vec3 screenToViewportPoint(glm::vec3 screen) const;
    glm::vec3 viewportToScreenPoint(glm::vec3 viewport) const;
    // Rays start on the near plane; perspective rays spread from the eye, orthographic
    // ones run along the forward axis.
    Ray viewportPointToRay(glm::vec2 viewport) const;
    Ray screenPointToRay(glm::vec2 screen) const;

    // Left-handed matrices (z forward) for code that needs them directly.
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;

private:
    // Half the view's width and height at the given depth.
    glm::vec2 halfExtentAt(float depth) const;

    bool orthographic_ = false;
    float fieldOfView_ = 60.0f;
    float orthographicSize_ = 5.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    int cullingMask_ = -1;
    float depth_ = 0.0f;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color background_{0.19f, 0.3f, 0.47f, 0.0f};
    std::shared_ptr<Texture> target_;
};

}  // namespace engine
