/*
 * Checks how a map view turns geographic positions into world positions, limits its zoom and
 * reports its tiles. Every test starts centred on latitude 52, longitude 5 at zoom 15; a
 * GeoCoordinate holds latitude in x and longitude in y. Conversions work without running the
 * engine, while initialisation takes two steps. After that updateMap applies a changed centre or
 * zoom to the tiles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "platform/map/MapView.h"
#include "platform/map/WebMercator.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

class MapViewTest : public ::testing::Test {
protected:
    MapViewTest() {
        // The map belongs to its game object, and so to the engine; the fixture only borrows the
        // pointer. Centre and zoom are set before any step, so the first set of tiles already uses
        // them.
        map = engine.createGameObject("Map")->addComponent<MapView>();
        map->setCenterLatitudeLongitude({52.0, 5.0});
        map->setZoom(15.0f);
    }
    testsupport::TempDir dir{"quon-mapview"};
    engine::Engine engine{dir.path()};
    MapView* map = nullptr;
};

TEST_F(MapViewTest, GeoPositionsBecomeWorldPositionsAroundTheCentreAtTheZoomsScale) {
    EXPECT_EQ(map->imageryStyleId(), MapView::STREETS_STYLE);
    const glm::vec3 centre = map->geoToWorldPosition({52.0, 5.0});
    EXPECT_NEAR(glm::length(centre), 0.0f, 1e-4);

    // One tile of the zoom to the east is TILE_WORLD_SIZE units along +x; north is +z.
    const double tile = WebMercator::tileSizeMeters(15);
    const glm::dvec2 m = WebMercator::toMeters({52.0, 5.0});
    // Moves one tile width east in Web Mercator metres and leaves the northing as it is, so only
    // the world x should change.
    const GeoCoordinate east = WebMercator::toGeo({m.x + tile, m.y});
    const glm::vec3 e = map->geoToWorldPosition(east);
    EXPECT_NEAR(e.x, MapView::TILE_WORLD_SIZE, 1e-3);
    // A tolerance of zero: the height must be exactly 0.
    EXPECT_NEAR(e.y, 0.0f, 0.0f);
    EXPECT_GT(map->geoToWorldPosition({52.001, 5.0}).z, 0.0f);

    map->setZoom(16.0f);  // a zoom step doubles every distance
    EXPECT_NEAR(map->geoToWorldPosition(east).x, 2 * MapView::TILE_WORLD_SIZE, 2e-3);

    // The map object's transform carries the world positions; the inverse reads them back.
    map->transform().setPosition({10, 0, 0});
    const glm::vec3 w = map->geoToWorldPosition({52.01, 5.02});
    const GeoCoordinate back = map->worldToGeoPosition(w);
    EXPECT_NEAR(back.x, 52.01, 1e-6);
    EXPECT_NEAR(back.y, 5.02, 1e-6);

    // The order matters. -3 is limited to the minimum, 30 to the maximum, and NaN must leave that
    // maximum untouched for the check below to hold.
    for (float z : {-3.0f, 30.0f, NAN}) map->setZoom(z);
    EXPECT_EQ(map->zoom(), MapView::MAX_ZOOM);
    map->setZoom(-1.0f);
    EXPECT_EQ(map->zoom(), MapView::MIN_ZOOM);
}

TEST_F(MapViewTest, InitialisedAFrameAfterStartAndUpdatedAtOnce) {
    int initialised = 0, updated = 0, extents = 0;
    map->onInitialized.addListener([&] { ++initialised; });
    map->onUpdated.addListener([&] { ++updated; });
    map->tileProvider().extentChanged.addListener([&] { ++extents; });
    engine.step();  // starts
    EXPECT_EQ(initialised, 0);
    engine.step();
    EXPECT_EQ(initialised, 1);
    engine.step(3);
    EXPECT_EQ(initialised, 1);
    EXPECT_EQ(map->tileProvider().currentExtent().size(), 25u);  // the centre tile and 2 around
    EXPECT_EQ(extents, 1);

    map->updateMap();
    // Still 1 after five frames and this call, so initialising did not raise onUpdated. The extent
    // event is separate and comes only when the set of tiles changes.
    EXPECT_EQ(updated, 1);
    EXPECT_EQ(extents, 1) << "the same tiles";
    map->setCenterLatitudeLongitude({52.1, 5.0});
    map->updateMap();
    EXPECT_EQ(extents, 2);
    // Entry 12 is the middle one of the 25, whether the 5 by 5 block is listed by rows or by
    // columns.
    const MapTile middle = map->tileProvider().currentExtent()[12];
    const glm::ivec2 expected = WebMercator::tileOf({52.1, 5.0}, 15);
    EXPECT_EQ(middle, (MapTile{expected.x, expected.y, 15}));

    // At zoom 0 the world is one tile.
    map->setZoom(0.4f);
    map->updateMap();
    // Zoom 0.4 uses the tiles of level 0. The two tiles around the centre do not exist there, so
    // the block shrinks to the single one.
    EXPECT_EQ(map->tileProvider().currentExtent(), (std::vector<MapTile>{{0, 0, 0}}));
}

}  // namespace
