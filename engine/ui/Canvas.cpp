/*
 * Lays out a canvas's own rectangle to match the screen or its camera's view. forceUpdate picks
 * the pixel size first, then sets the rectangle in canvas units, and last the position, rotation
 * and scale that map those units to pixels or world lengths.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace engine {

void Canvas::setScaleFactor(float factor) {
    if (factor > 0.0f && std::isfinite(factor)) scaleFactor_ = factor;
}

Camera* Canvas::eventCamera() const {
    return renderMode_ == RenderMode::ScreenSpaceOverlay ? nullptr : worldCamera_.get();
}

RectTransform& Canvas::rectTransform() {
    if (auto* rt = getComponent<RectTransform>()) return *rt;
    return *gameObject()->addComponent<RectTransform>();
}

// World-space canvases keep their placement. A camera canvas without a camera is laid out like an
// overlay.
void Canvas::forceUpdate() {
    if (renderMode_ == RenderMode::WorldSpace) return;
    Camera* camera = renderMode_ == RenderMode::ScreenSpaceCamera ? worldCamera_.get() : nullptr;
    const float width = static_cast<float>(camera ? camera->pixelWidth() : Screen::of(engine()).width());
    const float height = static_cast<float>(camera ? camera->pixelHeight() : Screen::of(engine()).height());

    RectTransform& rt = rectTransform();
    rt.setAnchorMin(glm::vec2(0.0f));
    rt.setAnchorMax(glm::vec2(0.0f));
    rt.setPivot(glm::vec2(0.5f));
    // The size shrinks by the factor that the scale later restores: 1920 pixels at factor 2 become
    // 960 units, each drawn 2 pixels wide.
    rt.setSizeDelta({width / scaleFactor_, height / scaleFactor_});
    Transform& t = transform();
    if (!camera) {
        // The pivot is the rectangle's centre, so half the pixel size puts its bottom left corner
        // at the origin.
        t.setPosition({width * 0.5f, height * 0.5f, 0.0f});
        t.setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        t.setLocalScale(glm::vec3(scaleFactor_));
        return;
    }
    // Fill the camera's view at the plane distance: one canvas unit covers the world
    // length of one pixel there, times the scale factor.
    const Transform& eye = camera->transform();
    const float worldHeight = camera->orthographic()
                                  ? 2.0f * camera->orthographicSize()
                                  : 2.0f * planeDistance_ * std::tan(glm::radians(camera->fieldOfView()) * 0.5f);
    t.setPosition(eye.position() + eye.forward() * planeDistance_);
    t.setRotation(eye.rotation());
    // An orthographic size of 5 over 1000 pixels gives 10 / 1000 = 0.01 world units per canvas
    // unit at factor 1.
    const float unit = worldHeight / height * scaleFactor_;
    const glm::vec3 parentScale = t.parent() ? t.parent()->lossyScale() : glm::vec3(1.0f);
    // Dividing by the parent's scale cancels it, so the canvas still fills the view under a scaled
    // parent.
    t.setLocalScale(glm::vec3(unit) / parentScale);
}

void Canvas::forceUpdateCanvases(Engine& engine) {
    for (Canvas* canvas : engine.findObjectsOfType<Canvas>()) {
        if (canvas->enabled()) canvas->forceUpdate();
    }
}

glm::vec2 Canvas::worldToScreenPoint(const Camera* camera, glm::vec3 world) {
    if (!camera) return glm::vec2(world);
    return glm::vec2(camera->worldToScreenPoint(world));
}

}  // namespace engine
