#pragma once

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

// Visibility of UI rectangles through a camera.
class RendererExtensions {
public:
    // True when all four world corners of the rectangle, projected by the camera, lie on
    // the screen and in front of the camera (a rectangle behind it would project mirrored
    // onto the screen).
    static bool IsFullyVisibleFrom(const engine::RectTransform& rectTransform, const engine::Camera& camera);
    // True when at least one corner lies on the screen in front of the camera. Without a
    // camera the corners are taken as screen points (a rectangle on an overlay canvas).
    static bool IsVisibleFrom(const engine::RectTransform& rectTransform, const engine::Camera* camera);
};
