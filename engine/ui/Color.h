#pragma once

namespace engine {

// A colour as four floats in 0..1, the way UI elements and materials hold it.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace engine
