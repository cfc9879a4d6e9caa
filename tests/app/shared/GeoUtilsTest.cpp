#include "app/shared/GeoUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct DistanceCase {
    double lat, lng, lat1, lng1;
    double expected;    // metres
    double tolerance;   // metres
};

TEST(GeoUtilsTest, DistanceInMetersKnownDistances) {
    const DistanceCase cases[] = {
        {52.0, 5.0, 52.0, 5.0, 0.0, 0.0},
        {0.0, 0.0, 1.0, 0.0, 111194.92, 0.01},         // one degree of latitude
        {52.0, 5.0, 52.001, 5.0, 111.1949, 0.0001},    // a thousandth of it
        {1.0, 0.0, 0.0, 0.0, 111194.92, 0.01},         // symmetric
        {0.0, 0.0, 0.0, 180.0, 20015086.0, 0.0},       // half the equator
        {52.0, 5.0, 52.0, 5.001, 68.4584, 0.0001},     // longitude shrinks with cos(latitude)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat << "," << c.lng << " -> " << c.lat1 << "," << c.lng1);
        EXPECT_NEAR(GeoUtils::distanceInMeters(c.lat, c.lng, c.lat1, c.lng1), c.expected, c.tolerance);
    }
}

// These exact single-precision results hold only with the single-precision degree factor
// and with the narrowing to float before the scaling to metres; the textbook pi/180 or a
// double multiplication by 1000 lands on a neighbouring float.
TEST(GeoUtilsTest, DistanceInMetersIsBitExact) {
    EXPECT_EQ(GeoUtils::distanceInMeters(52.0, 5.0, 52.1, 5.1), 13053.8857421875f);
    EXPECT_EQ(GeoUtils::distanceInMeters(52.0, 5.0, 52.05, 5.05), 6527.94580078125f);
    EXPECT_EQ(GeoUtils::distanceInMeters(52.0, 5.0, 52.13, 5.13), 16968.484375f);
}

struct BearingCase {
    double curLat, curLng, lat, lng;
    double expected;
};

TEST(GeoUtilsTest, RelativeBearingCompassPoints) {
    const BearingCase cases[] = {
        {0.0, 0.0, 0.0, 1.0, 90.0},    // east along the equator
        {0.0, 0.0, 1.0, 0.0, 0.0},     // north
        {0.0, 0.0, 0.0, -1.0, -90.0},  // west
        {0.0, 0.0, -1.0, 0.0, 180.0},  // south is +180, never -180
        {52.0, 5.0, 53.0, 5.0, 0.0},
        {52.0, 5.0, 51.0, 5.0, 180.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.curLat << "," << c.curLng << " -> " << c.lat << "," << c.lng);
        EXPECT_NEAR(GeoUtils::getRelativeBearing(c.curLat, c.curLng, c.lat, c.lng), c.expected, 1e-9);
    }
}

TEST(GeoUtilsTest, RelativeBearingUsesTheSingleFactor) {
    // Amsterdam to Rotterdam and a north-east step; with pi/180 in double the results differ
    // from these in the ninth significant digit.
    EXPECT_DOUBLE_EQ(GeoUtils::getRelativeBearing(52.3676, 4.9041, 51.9244, 4.4777), -149.2742907182225);
    EXPECT_DOUBLE_EQ(GeoUtils::getRelativeBearing(52.0, 5.0, 53.0, 6.0), 30.935716426315434);
}

TEST(GeoUtilsTest, SamePointHasBearingZero) {
    EXPECT_EQ(GeoUtils::getRelativeBearing(52.0, 5.0, 52.0, 5.0), 0.0);
}

}  // namespace
