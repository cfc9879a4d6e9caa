#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class DeviceOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

// "LandscapeLeft" and so on, the names the log shows.
std::string deviceOrientationName(DeviceOrientation orientation);
// Reads a name in any case, with or without "-" / "_" between the words
// ("landscape-left"); nothing for any other text.
std::optional<DeviceOrientation> parseDeviceOrientation(std::string_view text);

}  // namespace engine
