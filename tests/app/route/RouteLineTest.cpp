/*
 * Checks how RouteDetails turns the text of a polyline script into its list of coordinates, and
 * how center points come out of bounds, a route line or a list of POIs. The parsing tests go
 * through one helper that returns just the resulting points, so what was dropped on the way is
 * visible only in the captured log. That log is shared state and is emptied before each of them.
 * The center point tests need no fixture, as they set the fields of the records directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/route/records/RouteDetails.h"
#include "app/route/records/RouteObject.h"
#include "app/route/records/ThemeDetails.h"
#include "engine/core/Log.h"
#include "tests/app/route/RecordFixtures.h"

namespace {

using Points = std::vector<platform::GeoCoordinate>;

class RouteLine : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        // The captured lines are static state of the log. Without this, errors of an earlier test
        // would add to the count of invalid pairs or satisfy a contains check.
        engine::Log::clearCaptured();
    }
    // The list starts with one point that no case expects. A case that expects an empty list, such
    // as the empty text, therefore also proves that old points go when nothing is found.
    static Points parse(std::string_view text) {
        RouteDetails details;
        details.routeCoordinates = {{9.0, 9.0}};  // replaced, never appended to
        details.fromJavaScriptString(text);
        return details.routeCoordinates;
    }
};

TEST_F(RouteLine, ReadsThePairsOfThePolylineScript) {
    struct Case {
        const char* text;
        Points expected;
    } cases[] = {
        {"var route = L.polyline([[51.5,5.4],[51.6,5.5]]);", {{51.5, 5.4}, {51.6, 5.5}}},
        {"var route = L.polyline([[51.5,5.4]]).addTo(map);", {{51.5, 5.4}}},
        {"var route = L.polyline([ [ 51.5 , 5.4 ] ,\n [-33.9,+151.2] ]);", {{51.5, 5.4}, {-33.9, 151.2}}},
        // Pairs with a text shorter than three characters are skipped.
        {"var route = L.polyline([[1,2],[51.6,5.5]]);", {{51.6, 5.5}}},
        {"var route = L.polyline([[51.5,5.4,12.0]]);", {{51.5, 12.0}}},  // first and last part
        {"var route = L.polyline([]);", {}},
        {"var route = L.polyline([[]]);", {}},
        {"", {}},
        {"no brackets at all", {}},
        {"]", {}},
        {"[[", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse(c.text), c.expected) << c.text;
    }
}

TEST_F(RouteLine, BrokenPairsAreLoggedAndTheGoodOnesKept) {
    // Two of the pairs in the fixture are bad. The three good ones must keep their order,
    // including the one that follows the bad pairs.
    Points points = parse(fixture("route_broken.js"));
    EXPECT_EQ(points, (Points{{51.5, 5.4}, {51.5002, 5.4002}, {51.5005, 5.4005}}));
    auto lines = engine::Log::captured();
    int invalid = 0;
    for (const auto& line : lines) {
        if (line.level == engine::LogLevel::Error && line.message.starts_with("Invalid coordinate: ")) ++invalid;
    }
    EXPECT_EQ(invalid, 2);
    // The error text, latitude, longitude, pair and piece, separated by ", ".
    EXPECT_TRUE(engine::Log::contains("Invalid coordinate: the text is not a number, 51.50x1,  5.4001, 51.50x1, 5.4001, ",
                                      engine::LogLevel::Error));
    // The two spaces before the first abc are the separator's own and the one in front of the
    // longitude, which is logged untrimmed.
    EXPECT_TRUE(engine::Log::contains(", 51.5004,  abc, 51.5004, abc, 51.5004, abc],", engine::LogLevel::Error));
}

// A number parser may accept nan and inf as valid text, so a separate check for finite values has
// to drop these pairs. 1e999 is beyond the range of a double.
TEST_F(RouteLine, NumbersThatAreNotCoordinatesAreRefused) {
    EXPECT_EQ(parse("x([[nan,5.4],[inf,1e999],[51.5,5.4]])"), (Points{{51.5, 5.4}}));
    EXPECT_TRUE(engine::Log::contains("not finite", engine::LogLevel::Error));
}

TEST(CenterPoints, OfBoundsAndOfTheRouteLine) {
    ThemeDetails theme;
    theme.north_bound = 52.0f;
    theme.south_bound = 51.0f;
    theme.east_bound = 6.0f;
    theme.west_bound = 5.0f;
    EXPECT_TRUE(theme.getCenterPoint() == (platform::GeoCoordinate{51.5, 5.5}));

    RouteDetails details;
    details.north_bound = 52.1f;
    details.south_bound = 51.9f;
    details.east_bound = 5.3f;
    details.west_bound = 5.1f;
    // Computed in float, as the map gets it.
    auto center = details.getCenterPoint();
    // x holds the latitude and y the longitude. The comparison is exact, so the same sum done in
    // double would differ in the last digits and fail.
    EXPECT_EQ(center.x, static_cast<double>(52.1f - (52.1f - 51.9f) * 0.5f));
    EXPECT_EQ(center.y, static_cast<double>(5.3f - (5.3f - 5.1f) * 0.5f));

    EXPECT_TRUE(details.getCenterPointFromPois() == (platform::GeoCoordinate{0.0, 0.0}));
    // Latitude (51 + 52 + 53) / 3 = 52 and longitude (5 + 6 + 4) / 3 = 5. With no points, as just
    // above, the answer is 0, 0 instead of a division by zero.
    details.routeCoordinates = {{51.0, 5.0}, {52.0, 6.0}, {53.0, 4.0}};
    EXPECT_TRUE(details.getCenterPointFromPois() == (platform::GeoCoordinate{52.0, 5.0}));

    // A route takes its center from routepois, not from a line: 50 and 52 give 51, 4 and 6 give 5.
    RouteObject route;
    EXPECT_TRUE(route.getCenterPointFromPois() == (platform::GeoCoordinate{0.0, 0.0}));
    route.routepois.resize(2);
    route.routepois[0].latitude = 50.0;
    route.routepois[0].longitude = 4.0;
    route.routepois[1].latitude = 52.0;
    route.routepois[1].longitude = 6.0;
    EXPECT_TRUE(route.getCenterPointFromPois() == (platform::GeoCoordinate{51.0, 5.0}));
}

}  // namespace
