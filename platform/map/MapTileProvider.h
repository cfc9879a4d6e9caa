#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "platform/map/GeoCoordinate.h"
#include "platform/map/MapTile.h"

namespace platform {

// Decides which tiles the map shows: the tile under the centre and `range` tiles on each
// side of it, at the map's zoom rounded down. Nothing is fetched; the extent is what a
// drawing of the map covers.
class MapTileProvider {
public:
    int range() const { return range_; }
    void setRange(int tiles) { range_ = tiles < 0 ? 0 : tiles; }

    // Recomputes the extent for a centre and zoom; raises extentChanged when it differs.
    void updateTileExtent(GeoCoordinate center, float zoom);
    // Tells the listeners the extent changed, whether or not it did (a map asking for a
    // redraw of its tiles).
    void handleExtentChange() { extentChanged.invoke(); }
    const std::vector<MapTile>& currentExtent() const { return tiles_; }

    engine::Event<> extentChanged;

private:
    int range_ = 2;
    std::vector<MapTile> tiles_;
};

}  // namespace platform
