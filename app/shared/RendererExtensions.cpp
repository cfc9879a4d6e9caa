/*
 * Counts how many corners of a UI rectangle land inside the screen and answers both visibility
 * questions from that one count: all four corners, or at least one.
 */
#include "app/shared/RendererExtensions.h"

#include "engine/ui/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace {

// How many of the rectangle's corners lie on the screen (in front of the camera).
int cornersOnScreen(const engine::RectTransform& rectTransform, const engine::Camera* camera) {
    const engine::Screen& screen = engine::Screen::of(rectTransform.engine());
    // The area starts at 0, 0, so a corner projected to x = -1 is outside whatever its y.
    const engine::Rect onScreen{0.0f, 0.0f, static_cast<float>(screen.width()), static_cast<float>(screen.height())};
    int count = 0;
    for (const glm::vec3& corner : rectTransform.worldCorners()) {
        const glm::vec3 p = camera ? camera->worldToScreenPoint(corner) : corner;
        // The depth test comes with the bounds test because a point behind the camera can still
        // project to x and y within the screen.
        if (p.z >= 0.0f && onScreen.contains(glm::vec2(p))) ++count;
    }
    return count;
}

}  // namespace

bool RendererExtensions::IsFullyVisibleFrom(const engine::RectTransform& rectTransform, const engine::Camera& camera) {
    return cornersOnScreen(rectTransform, &camera) == 4;
}

bool RendererExtensions::IsVisibleFrom(const engine::RectTransform& rectTransform, const engine::Camera* camera) {
    return cornersOnScreen(rectTransform, camera) > 0;
}
