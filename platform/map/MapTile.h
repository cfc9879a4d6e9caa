#pragma once

namespace platform {

// One tile of the slippy map: column x from the west, row y from the north, at a zoom.
struct MapTile {
    int x = 0;
    int y = 0;
    int zoom = 0;
    friend bool operator==(const MapTile&, const MapTile&) = default;
};

}  // namespace platform
