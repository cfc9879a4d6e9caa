#pragma once

#include <filesystem>
#include <optional>

namespace quoncli {

// quon walk: a treasure hunt walked along a recorded track. The start-up runs (online or
// offline), the route must be on the device, and the compass screen guides the replayed
// walker: what it shows at each fix, each point reached, the popups and their answers
// (through the popup presenter), the URL a confirmed search opens and the scene pushed once
// the walker turns the phone to landscape.
struct WalkOptions {
    int routeId = 0;
    std::filesystem::path track;
    // A fixed compass heading; without one the compass follows the direction of travel.
    std::optional<float> heading;
    // Frames paced in real time instead of a fixed clock run as fast as it goes.
    bool realtime = false;
    bool json = false;
    bool yes = false;
};

class Walk {
public:
    static int run(const WalkOptions& options);
};

}  // namespace quoncli
