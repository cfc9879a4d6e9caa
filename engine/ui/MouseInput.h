#pragma once

namespace engine {

class GameObject;

// The seam between the input layer and the objects it hits: a press on an object reaches
// every active, enabled component of it that handles mouse-downs.
class MouseInput {
public:
    // Returns how many handlers were told.
    static int pressOn(GameObject& object);
};

}  // namespace engine
