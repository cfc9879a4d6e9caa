#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace RerivavOveda::PlaceablesToolkit {

struct MiscExtensions {
    // The last N elements in their order: the sequence without its first max(0, count - N).
    // N of 0 or less gives none.
    template <class Sequence>
    static auto TakeLast(const Sequence& sequence, int N) {
        using Value = std::decay_t<decltype(*std::begin(sequence))>;
        const auto count = static_cast<std::ptrdiff_t>(std::distance(std::begin(sequence), std::end(sequence)));
        const std::ptrdiff_t skip = std::max<std::ptrdiff_t>(0, count - std::max(N, 0));
        return std::vector<Value>(std::next(std::begin(sequence), skip), std::end(sequence));
    }

    // Debug texts of vectors and rotations, as the engine prints them: "(1.00, 2.00, 3.00)"
    // and "(x, y, z, w)" with five decimals, whatever the culture.
    static std::string ToString(glm::vec3 v);
    static std::string ToString(glm::quat q);
};

}  // namespace RerivavOveda::PlaceablesToolkit
