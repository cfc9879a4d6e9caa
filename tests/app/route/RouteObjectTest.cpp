/*
 * Checks the route's own state without any stored replies: which POI is selected, the found flags
 * and the compass images. The selection is matched by id against the route's current POI list, so
 * it survives copying the route or replacing that list and reads null once no entry matches. The
 * compass test needs a running engine for the local paths.
 */
#include <gtest/gtest.h>

#include "app/route/records/RouteObject.h"
#include "engine/core/Engine.h"
#include "tests/support/TempDir.h"

namespace {

RouteObject routeWithPois() {
    RouteObject route;
    route.routepois.resize(3);
    for (int i = 0; i < 3; ++i) route.routepois[static_cast<std::size_t>(i)].id = 100 + i;
    return route;
}

TEST(RouteObjectSelection, FollowsTheRoutesOwnPoisThroughCopiesAndRebuilds) {
    RouteObject route = routeWithPois();
    EXPECT_EQ(route.getSelectedPoi(), nullptr);

    route.setSelectedPoi(&route.routepois[1]);
    ASSERT_NE(route.getSelectedPoi(), nullptr);
    route.getSelectedPoi()->SetFound(true);
    EXPECT_TRUE(route.routepois[1].wasFound);  // the selection is the route's POI, not a copy

    // A copied route selects its own POI; a rebuilt list never leaves a dangling one.
    RouteObject copy = route;
    EXPECT_EQ(copy.getSelectedPoi(), &copy.routepois[1]);
    // The new list holds the ids 100 to 102 again, so the selected 101 is found among the new
    // objects.
    route.routepois = routeWithPois().routepois;
    EXPECT_EQ(route.getSelectedPoi()->id, 101);
    route.routepois.clear();
    EXPECT_EQ(route.getSelectedPoi(), nullptr);

    // A POI that is not one of the route's objects is found by id, or clears the selection.
    RouteObject other = routeWithPois();
    Routepoi outside;
    outside.id = 102;
    other.setSelectedPoi(&outside);
    EXPECT_EQ(other.getSelectedPoi(), &other.routepois[2]);
    // No POI has id 7, so the earlier selection of 102 is dropped, not kept.
    outside.id = 7;
    other.setSelectedPoi(&outside);
    EXPECT_EQ(other.getSelectedPoi(), nullptr);
    other.setSelectedPoi(&other.routepois[0]);
    other.setSelectedPoi(nullptr);
    EXPECT_EQ(other.getSelectedPoi(), nullptr);
}

TEST(RouteObjectSelection, ResetClearsTheFoundStateOfEveryPoi) {
    RouteObject route = routeWithPois();
    for (auto& poi : route.routepois) poi.SetFound(true);
    route.Reset();
    for (const auto& poi : route.routepois) EXPECT_FALSE(poi.wasFound);
}

TEST(RouteObjectCompass, ImagesByTypeAndTheirLocalFiles) {
    testsupport::TempDir device;
    engine::Engine running(device.path());
    RouteObject route;
    // Position decides the type: entry 0 is the background, 1 the arrow, 2 the overlay. The empty
    // string keeps the arrow's place, so the overlay is not shifted, and reads as no image.
    route.custom_compass_images = {"https://media.example.org/compass/bg.png", "", "https://media.example.org/compass/overlay.png"};
    EXPECT_TRUE(route.hasCompassImageType(CompassImageType::CompassBackground));
    EXPECT_FALSE(route.hasCompassImageType(CompassImageType::CompassArrow));
    EXPECT_TRUE(route.hasCompassImageType(CompassImageType::CompassOverlay));
    EXPECT_FALSE(route.hasCompassImageType(CompassImageType::Background));
    EXPECT_EQ(route.getLocationForCompassImageType(CompassImageType::CompassOverlay),
              running.application().persistentDataPath() / "compass" / "overlay.png");
    EXPECT_TRUE(route.getLocationForCompassImageType(CompassImageType::Background).empty());
}

}  // namespace
