#pragma once

#include <glm/glm.hpp>

namespace engine {
class Camera;
}

namespace RerivavOveda::PlaceablesToolkit {

// Sizes of a perspective camera's view.
struct CameraExtensions {
    // Width and height of the view at a distance in front of the camera: height =
    // 2 d tan(vertical field of view / 2), width = height x aspect.
    static glm::vec2 FrustumAtDistance(const engine::Camera& camera, float distance);
};

}  // namespace RerivavOveda::PlaceablesToolkit
