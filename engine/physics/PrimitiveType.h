#pragma once

namespace engine {

// The built-in shapes an object can be made as.
enum class PrimitiveType {
    Quad,    // 1 x 1 in the XY plane, facing -Z; mesh collider
    Cube,    // 1 x 1 x 1; box collider
    Sphere,  // diameter 1; sphere collider
};

}  // namespace engine
