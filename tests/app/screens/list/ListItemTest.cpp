// The list's entries: search term, place, distance label and order, shown on the
// retailer's entry (the route and POI entries share the base).
#include <gtest/gtest.h>

#include "app/screens/list/RetailerListItem.h"
#include "engine/core/Engine.h"
#include "engine/culture/Culture.h"
#include "platform/map/LocationProviders.h"
#include "tests/support/TempDir.h"

namespace {

struct ListItemTest : ::testing::Test {
    testsupport::TempDir dir{"quon-list-item"};
    engine::Engine running{dir.path()};

    void SetUp() override { running.useFixedClock(); }
    void TearDown() override { engine::Culture::setCurrent(""); }

    // An entry as the list makes one: from a template whose label is its own part.
    RetailerListItem* entryFor(const RetailerHolder& retailer, const char* name) {
        engine::GameObject* go = running.createGameObject(name);
        go->setActive(false);
        auto* entry = go->addComponent<RetailerListItem>();
        running.createGameObject(ListItem::DISTANCE_TEXT, &go->transform())->addComponent<engine::TextLabel>();
        entry->SetRetailerObject(retailer);
        go->setActive(true);
        return entry;
    }
    static RetailerHolder retailerAt(const char* name, double latitude, double longitude) {
        RetailerHolder r;
        r.retailer.name = name;
        r.retailer.latitude = latitude;
        r.retailer.longitude = longitude;
        return r;
    }
};

TEST_F(ListItemTest, ARetailerEntryIsFoundByNameAndShowsItsDistanceInTheCulture) {
    auto* entry = entryFor(retailerAt("Café De Meeuw", 53.2102, 4.9795), "Entry");
    EXPECT_EQ(entry->m_SearchTerm, "Café De Meeuw");
    EXPECT_EQ(entry->m_Location().latitudeLongitude.x, 53.2102);
    ASSERT_TRUE(entry->m_DistanceText) << "the entry takes its own label when it wakes";

    auto& device = platform::LocationProviders::device();
    // 1234 m north of the retailer (one degree of latitude is about 111.2 km here).
    const double north = 1234.0 / 111195.0;
    device.setPosition({53.2102 + north, 4.9795});
    running.step();
    EXPECT_EQ(entry->m_DistanceText->text(), "1.2");
    engine::Culture::setCurrent("nl-NL");
    device.setPosition({53.2102 + north, 4.9795});
    running.step();
    EXPECT_EQ(entry->m_DistanceText->text(), "1,2");

    entry->gameObject()->setActive(false);  // a disabled entry stops following
    device.setPosition({53.2102, 4.9795});
    running.step();
    EXPECT_EQ(entry->m_DistanceText->text(), "1,2");
}

TEST_F(ListItemTest, EntriesCompareByDistanceFromTheDevice) {
    auto* far = entryFor(retailerAt("Ver", 53.2102, 5.0095), "Far");
    auto* near = entryFor(retailerAt("Dichtbij", 53.2102, 4.9895), "Near");
    platform::LocationProviders::device().setPosition({53.2102, 4.9795});
    EXPECT_EQ(far->CompareTo(*near), -1);
    EXPECT_EQ(near->CompareTo(*far), 1);
    EXPECT_EQ(far->CompareTo(*far), 0);
    platform::LocationProviders::device().setPosition({53.2102, 5.0195});
    EXPECT_EQ(far->CompareTo(*near), 1) << "the order follows the device";
}

}  // namespace
