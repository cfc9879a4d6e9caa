#include "placeablestoolkit/utils/MiscExtensions.h"

#include <cmath>

#include <fmt/format.h>

namespace RerivavOveda::PlaceablesToolkit {

namespace {
// Rounded as printed, so that a value a hair below zero does not print as "-0.00".
float shown(float value, float scale) {
    const float rounded = std::round(value * scale) / scale;
    return rounded == 0.0f ? 0.0f : rounded;
}
}  // namespace

std::string MiscExtensions::ToString(glm::vec3 v) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", shown(v.x, 1e2f), shown(v.y, 1e2f), shown(v.z, 1e2f));
}

std::string MiscExtensions::ToString(glm::quat q) {
    return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", shown(q.x, 1e5f), shown(q.y, 1e5f), shown(q.z, 1e5f),
                       shown(q.w, 1e5f));
}

}  // namespace RerivavOveda::PlaceablesToolkit
