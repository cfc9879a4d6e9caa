#pragma once

#include <string_view>

namespace RerivavOveda::PlaceablesToolkit {

// What a placed object is anchored by: a free anchor at a pose, or one attached to a plane.
enum class AnchorStrategy : int { Pose = 0, Plane = 1 };

constexpr std::string_view toString(AnchorStrategy strategy) {
    return strategy == AnchorStrategy::Pose ? "Pose" : "Plane";
}

}  // namespace RerivavOveda::PlaceablesToolkit
