/*
 * Finds the UI elements under a screen point, topmost first. raycastAll gathers candidates by
 * graphic type, drops those that their canvas, groups or camera rule out, projects each remaining
 * rectangle to a screen quad and tests the point against it, then sorts the hits. Drawing
 * positions are numbered per canvas when its first hit needs them, and are forgotten when the call
 * returns.
 */
#include "engine/input/UIRaycaster.h"

#include <algorithm>
#include <array>
#include <map>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

namespace engine {

const std::string& UIRaycastResult::tag() const {
    // Static because a reference is returned, which has to outlive the call.
    static const std::string none;
    return gameObject ? gameObject->tag() : none;
}

namespace {

template <class Graphic>
void collectTargets(Engine& engine, std::vector<GameObject*>& out) {
    for (Graphic* g : engine.findObjectsOfType<Graphic>()) {
        if (g->enabled() && g->raycastTarget()) out.push_back(g->gameObject());
    }
}

// Groups that do not block raycasts let the pointer through everything below them.
bool groupsBlock(const GameObject& object) {
    // Walks from the object up to the root, so nearer groups decide first: one that ignores its
    // parents ends the walk with true before an outer, non-blocking group is asked.
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        for (CanvasGroup* group : t->gameObject().getComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            if (!group->blocksRaycasts()) return false;
            if (group->ignoreParentGroups()) return true;
        }
    }
    return true;
}

// The screen quad holds the point when it is on the same side of every edge.
bool contains(const std::array<glm::vec2, 4>& quad, glm::vec2 p) {
    // For the square (0,0), (10,0), (10,10), (0,10), the point (5,5) gives 50 at each edge and is
    // inside; (15,5) gives 50 at the first edge and -50 at the second, so it is outside. A point
    // on an edge gives 0 there, sets neither flag and counts as inside. Either winding works.
    bool negative = false, positive = false;
    for (std::size_t i = 0; i < 4; ++i) {
        const glm::vec2 a = quad[i], b = quad[(i + 1) % 4];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        negative |= cross < 0;
        positive |= cross > 0;
    }
    return !(negative && positive);
}

// Numbers a parent before its children, depth first; the map's size before the insertion is the
// next free number, so the root gets 0.
void numberTree(const Transform& t, std::map<const GameObject*, int>& order) {
    order.emplace(&t.gameObject(), static_cast<int>(order.size()));
    for (const Transform* child : t.children()) numberTree(*child, order);
}

}  // namespace

std::vector<UIRaycastResult> UIRaycaster::raycastAll(Engine& engine, glm::vec2 screenPoint) {
    std::vector<GameObject*> targets;
    collectTargets<Image>(engine, targets);
    collectTargets<RawImage>(engine, targets);
    collectTargets<TextLabel>(engine, targets);

    std::vector<UIRaycastResult> hits;
    std::map<const Canvas*, std::map<const GameObject*, int>> drawOrder;
    for (GameObject* object : targets) {
        if (std::any_of(hits.begin(), hits.end(), [object](const UIRaycastResult& h) { return h.gameObject == object; })) {
            continue;  // an object with two graphics is one element
        }
        auto* rect = object->getComponent<RectTransform>();
        Canvas* canvas = object->getComponentInParent<Canvas>();
        if (!rect || !canvas || !canvas->enabled() || !groupsBlock(*object)) continue;
        const Camera* camera = canvas->eventCamera();
        // An overlay canvas may go on with a null camera, but the other modes need one to project
        // their corners, so without a main camera to fall back on they are skipped.
        if (canvas->renderMode() != Canvas::RenderMode::ScreenSpaceOverlay && !camera) {
            camera = Camera::main(engine);
            if (!camera) continue;
        }
        std::array<glm::vec2, 4> quad;
        const auto corners = rect->worldCorners();
        bool behind = false;
        for (std::size_t i = 0; i < 4; ++i) {
            // One corner behind the camera is enough to drop the element, since its projection
            // would not give a usable quad.
            if (camera && camera->worldToScreenPoint(corners[i]).z < 0) behind = true;
            quad[i] = Canvas::worldToScreenPoint(camera, corners[i]);
        }
        if (behind || !contains(quad, screenPoint)) continue;
        auto& order = drawOrder[canvas];
        if (order.empty()) numberTree(canvas->transform(), order);
        hits.push_back(UIRaycastResult{object, canvas, canvas->sortingOrder(), order[object]});
    }
    // Hits of different canvases that tie on all three keys stay in collecting order: images, raw
    // images, then labels.
    std::stable_sort(hits.begin(), hits.end(), [](const UIRaycastResult& a, const UIRaycastResult& b) {
        const bool aOverlay = a.canvas->renderMode() == Canvas::RenderMode::ScreenSpaceOverlay;
        const bool bOverlay = b.canvas->renderMode() == Canvas::RenderMode::ScreenSpaceOverlay;
        if (aOverlay != bOverlay) return aOverlay;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.drawIndex > b.drawIndex;
    });
    return hits;
}

}  // namespace engine
