/*
 * Converts device orientations to and from text through one shared table, so a name that is
 * written can be read back.
 */
#include "engine/device/DeviceOrientation.h"

#include <array>
#include <utility>

#include "engine/core/Strings.h"

namespace engine {

namespace {
constexpr std::array<std::pair<DeviceOrientation, const char*>, 7> NAMES{{
    {DeviceOrientation::Unknown, "Unknown"},
    {DeviceOrientation::Portrait, "Portrait"},
    {DeviceOrientation::PortraitUpsideDown, "PortraitUpsideDown"},
    {DeviceOrientation::LandscapeLeft, "LandscapeLeft"},
    {DeviceOrientation::LandscapeRight, "LandscapeRight"},
    {DeviceOrientation::FaceUp, "FaceUp"},
    {DeviceOrientation::FaceDown, "FaceDown"},
}};
}  // namespace

std::string deviceOrientationName(DeviceOrientation orientation) {
    for (const auto& [o, name] : NAMES) {
        if (o == orientation) return name;
    }
    return "Unknown";
}

// Separators are dropped from the input only, since the table's names have none: "landscape-left"
// becomes "landscapeleft" and matches LandscapeLeft. "Unknown" is itself a valid name and gives a
// value, unlike empty text.
std::optional<DeviceOrientation> parseDeviceOrientation(std::string_view text) {
    std::string plain;
    for (char c : text) {
        if (c != '-' && c != '_') plain += c;
    }
    for (const auto& [o, name] : NAMES) {
        if (Strings::equalsIgnoringCase(plain, name)) return o;
    }
    return std::nullopt;
}

}  // namespace engine
