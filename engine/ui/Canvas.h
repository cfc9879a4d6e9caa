#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Camera.h"

namespace engine {

class Engine;
class RectTransform;

// The root of a UI tree. Overlay canvases cover the screen in pixels (their world space is
// the screen's, origin bottom left); camera canvases cover their camera's view at the plane
// distance, so their elements project through that camera; world canvases are placed like
// any object. The scale factor enlarges every element on screen canvases. The canvas lays
// its own rectangle out when enabled and after each frame's updates; forceUpdate does it now.
class Canvas : public ComponentOf<Canvas> {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

    RenderMode renderMode() const { return renderMode_; }
    void setRenderMode(RenderMode mode) { renderMode_ = mode; }
    Camera* worldCamera() const { return worldCamera_.get(); }
    void setWorldCamera(Camera* camera) { worldCamera_ = camera; }
    float planeDistance() const { return planeDistance_; }
    void setPlaneDistance(float d) { planeDistance_ = d; }
    float scaleFactor() const { return scaleFactor_; }
    // Factors of zero or less are ignored.
    void setScaleFactor(float factor);
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void setSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }

    // The camera that sees this canvas's elements: none for overlays (their world points
    // are screen points) and for camera canvases without a camera.
    Camera* eventCamera() const;

    void forceUpdate();
    static void forceUpdateCanvases(Engine& engine);

    // The screen point of a world point of some canvas's element, seen by camera (none:
    // an overlay's world point already is one).
    static glm::vec2 worldToScreenPoint(const Camera* camera, glm::vec3 world);

protected:
    void onEnable() override { forceUpdate(); }
    void lateUpdate() override { forceUpdate(); }

private:
    RectTransform& rectTransform();

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100.0f;
    float scaleFactor_ = 1.0f;
    int sortingOrder_ = 0;
    std::string sortingLayerName_ = "Default";
};

}  // namespace engine
