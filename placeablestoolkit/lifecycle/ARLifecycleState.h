#pragma once

#include <string_view>

namespace RerivavOveda::PlaceablesToolkit {

// The AR lifecycle in order; every test on it is "at least".
enum class ARLifecycleState : int { Scanning = 0, Tracking = 1, PlanesFound = 2 };

constexpr std::string_view toString(ARLifecycleState state) {
    switch (state) {
        case ARLifecycleState::Scanning: return "Scanning";
        case ARLifecycleState::Tracking: return "Tracking";
        case ARLifecycleState::PlanesFound: return "PlanesFound";
    }
    return "Scanning";
}

}  // namespace RerivavOveda::PlaceablesToolkit
