/*
 * Lists the placement strategies and turns each into its name as constant text, usable at compile
 * time.
 */
#pragma once

#include <string_view>

namespace RerivavOveda::PlaceablesToolkit {

// How a placeable's pose is obtained.
enum class PlacementStrategy : int { TapOnPlane = 0, CenterScreen = 1, ImageTarget = 2, RelativeTransform = 3 };

constexpr std::string_view toString(PlacementStrategy strategy) {
    switch (strategy) {
        case PlacementStrategy::TapOnPlane: return "TapOnPlane";
        case PlacementStrategy::CenterScreen: return "CenterScreen";
        case PlacementStrategy::ImageTarget: return "ImageTarget";
        case PlacementStrategy::RelativeTransform: return "RelativeTransform";
    }
    // Reached only by a number cast to the enum from outside 0 to 3, for example 7, which then
    // reads as the default strategy.
    return "TapOnPlane";
}

}  // namespace RerivavOveda::PlaceablesToolkit
