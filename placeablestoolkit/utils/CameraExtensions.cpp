/*
 * Gives the width and height a camera sees at a distance: distance 10, a 90 degree vertical field
 * and aspect 2 give (40, 20).
 */
#include "placeablestoolkit/utils/CameraExtensions.h"

#include <cmath>

#include "engine/ui/Camera.h"

namespace RerivavOveda::PlaceablesToolkit {

glm::vec2 CameraExtensions::FrustumAtDistance(const engine::Camera& camera, float distance) {
    const float height = 2.0f * distance * std::tan(glm::radians(camera.fieldOfView()) * 0.5f);
    return {height * camera.aspect(), height};
}

}  // namespace RerivavOveda::PlaceablesToolkit
