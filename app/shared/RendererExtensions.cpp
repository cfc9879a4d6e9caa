#include "app/shared/RendererExtensions.h"

#include "engine/ui/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

bool RendererExtensions::IsFullyVisibleFrom(const engine::RectTransform& rectTransform, const engine::Camera& camera) {
    const engine::Screen& screen = engine::Screen::of(camera.engine());
    const engine::Rect onScreen{0.0f, 0.0f, static_cast<float>(screen.width()), static_cast<float>(screen.height())};
    for (const glm::vec3& corner : rectTransform.worldCorners()) {
        const glm::vec3 p = camera.worldToScreenPoint(corner);
        if (p.z < 0.0f || !onScreen.contains(glm::vec2(p))) return false;
    }
    return true;
}
