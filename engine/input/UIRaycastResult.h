#pragma once

#include <string>

namespace engine {

class Canvas;
class GameObject;

// One UI element under a screen point, as the UI raycast reports it.
struct UIRaycastResult {
    GameObject* gameObject = nullptr;
    Canvas* canvas = nullptr;
    int sortingOrder = 0;
    int drawIndex = 0;  // place in its canvas's drawing order; higher is drawn later (on top)

    const std::string& tag() const;
};

}  // namespace engine
