/*
 * Lists the map tiles in a square around the centre and reports when that list changes.
 */
#include "platform/map/MapTileProvider.h"

#include <cmath>

#include "platform/map/WebMercator.h"

namespace platform {

void MapTileProvider::updateTileExtent(GeoCoordinate center, float zoom) {
    const int z = static_cast<int>(std::floor(zoom));
    const glm::ivec2 middle = WebMercator::tileOf(center, z);
    const int last = (1 << z) - 1;
    std::vector<MapTile> tiles;
    for (int y = middle.y - range_; y <= middle.y + range_; ++y) {
        // Tiles off the grid are dropped, not wrapped: at zoom 0 only one remains.
        if (y < 0 || y > last) continue;
        for (int x = middle.x - range_; x <= middle.x + range_; ++x) {
            if (x < 0 || x > last) continue;
            tiles.push_back({x, y, z});
        }
    }
    // The loops' fixed order makes equal lists mean equal extents.
    if (tiles == tiles_) return;
    tiles_ = std::move(tiles);
    extentChanged.invoke();
}

}  // namespace platform
