#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/map/DeviceLocationProvider.h"

namespace platform {

// Reads a recorded walk from GPX: the points of every track segment and route, in document
// order, as timed positions for the device location provider, the first at time 0. A GPX
// file comes from outside, so it is checked as a whole before anything is used: no DTD
// (and so no entities of its own), coordinates finite and within +-90 / +-180 degrees, times
// (ISO 8601) never going back. A point without a time comes one second after the one
// before it.
class GpxReader {
public:
    // Nothing, with the reason in *error, for a text that is not such a walk.
    static std::optional<std::vector<TimedPosition>> read(std::string_view text, std::string* error = nullptr);
    static std::optional<std::vector<TimedPosition>> readFile(const std::filesystem::path& file, std::string* error = nullptr);
};

}  // namespace platform
