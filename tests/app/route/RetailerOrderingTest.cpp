/*
 * Checks how retailers sort by distance from the current location and how that distance is
 * measured. CompareTo takes no location argument, so the fixture installs a fixed default provider
 * before each test and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/route/records/RetailerHolder.h"
#include "platform/map/LocationProviders.h"

namespace {

class FixedLocation : public platform::ILocationProvider {
public:
    // The location is set once and no update is ever raised, so distances cannot change during a
    // sort.
    explicit FixedLocation(platform::GeoCoordinate at) { location_.latitudeLongitude = at; }
    const platform::Location& currentLocation() const override { return location_; }
    engine::Event<const platform::Location&>& onLocationUpdated() override { return updated_; }

private:
    platform::Location location_;
    engine::Event<const platform::Location&> updated_;
};

RetailerHolder retailerAt(const char* name, double latitude, double longitude) {
    RetailerHolder r;
    r.retailer.name = name;
    r.retailer.latitude = latitude;
    r.retailer.longitude = longitude;
    return r;
}

class RetailerOrdering : public ::testing::Test {
protected:
    void SetUp() override { platform::LocationProviders::setDefaultProvider(&here_); }
    // The provider is registered by address, so it is taken out before here_ is destroyed with the
    // fixture.
    void TearDown() override { platform::LocationProviders::setDefaultProvider(nullptr); }
    FixedLocation here_{{52.0, 5.0}};
};

// Distance counts in reverse: 52.01 is farther from 52.0 than 52.001 is, so far compares as -1.
// Equal distances give 0 whatever the names.
TEST_F(RetailerOrdering, FartherComparesLowerSoAnAscendingSortPutsTheFarthestFirst) {
    RetailerHolder near = retailerAt("near", 52.001, 5.0);
    RetailerHolder far = retailerAt("far", 52.01, 5.0);
    RetailerHolder alsoNear = retailerAt("also near", 52.001, 5.0);
    EXPECT_EQ(far.CompareTo(near), -1);
    EXPECT_EQ(near.CompareTo(far), 1);
    EXPECT_EQ(near.CompareTo(alsoNear), 0);

    std::vector<RetailerHolder> list = {near, far, retailerAt("middle", 52.005, 5.0)};
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.CompareTo(b) < 0; });
    std::vector<std::string> order;
    for (const auto& r : list) order.push_back(r.retailer.name);
    EXPECT_EQ(order, (std::vector<std::string>{"far", "middle", "near"}));
}

TEST_F(RetailerOrdering, MetersFromALocation) {
    RetailerHolder r = retailerAt("r", 52.001, 5.0);
    platform::Location at;
    at.latitudeLongitude = {52.0, 5.0};
    // The points differ by 0.001 degrees of latitude. On a sphere of radius 6371 km one degree is
    // about 111.19 km, which makes 111.19 m.
    EXPECT_NEAR(r.MetersFromLocation(at), 111.19f, 0.05f);
    at.latitudeLongitude = {52.001, 5.0};
    EXPECT_EQ(r.MetersFromLocation(at), 0.0f);
}

}  // namespace
