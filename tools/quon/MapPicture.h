#pragma once

#include <filesystem>
#include <optional>
#include <string>

class MapController;

namespace quoncli {

// Draws with cairo what the map's "TransitionCamera" sees: the tiles of the map's extent as
// a grid, the route line, every marker shown (a pin in the app colour with its text, or its
// icon) and every cluster with its member count. Half the screen's size.
class MapPicture {
public:
    static constexpr double SCALE = 0.5;

    // False, with the reason, when there is no camera or the file cannot be written.
    static bool write(MapController& map, const std::filesystem::path& file, std::string* error);
    // The picture as PNG bytes; nothing, with the reason, when there is no camera.
    static std::optional<std::string> encode(MapController& map, std::string* error);
};

}  // namespace quoncli
