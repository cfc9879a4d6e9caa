// The route list and its filter as the map scene builds them, on an app record made here:
// what is in, what the list shows and in which order, and what a login or a refill of the
// container leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/RouteListLayer.h"
#include "app/screens/list/FilterController.h"
#include "app/screens/list/FilterableToggleController.h"
#include "app/screens/list/RouteListController.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/culture/Culture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "platform/l10n/LanguageSource.h"
#include "platform/l10n/Localization.h"
#include "platform/map/LocationProviders.h"
#include "tests/support/TempDir.h"

namespace {

// Places in these tests share one longitude and differ only in latitude, so a distance is simply
// the difference of their northward offsets in metres.
constexpr double kLat = 53.21;
constexpr double kLng = 4.98;
constexpr double kMetresPerDegree = 111195.0;  // of latitude

// A negative northMetres leaves the route without a starting point object, while 0 is a real point
// at the origin. The starting point id is set in both cases, so a route with no point of its own
// can still be linked to others with the same id.
RouteObject route(int id, const char* name, RouteType type, int startingpointId, double northMetres, int themeId) {
    RouteObject r;
    r.id = id;
    r.name = name;
    r.theme_id = themeId;
    r.route.routetype = static_cast<int>(type);
    r.route.startingpoint_id = startingpointId;
    r.route.status = 1;
    // 3000 m becomes 3000 / 111195 = about 0.027 degrees. Latitude is narrowed to float here,
    // which near 53 degrees costs less than half a metre and so doesn't disturb labels in tenths
    // of a kilometre.
    if (northMetres >= 0) r.route.setStartingpoint(Startingpoint(startingpointId, static_cast<float>(kLat + northMetres / kMetresPerDegree), kLng));
    return r;
}

// The subtype is one string that may hold several categories separated by commas, as "B ,c" does
// for retailer 33.
RetailerHolder retailer(int id, const char* name, const char* subtype, double northMetres) {
    RetailerHolder r;
    r.id = id;
    r.retailer.name = name;
    r.retailer.subtype = subtype;
    r.retailer.latitude = kLat + northMetres / kMetresPerDegree;
    r.retailer.longitude = kLng;
    return r;
}

// Two themes: walking, bike and car routes (one with a derived starting point, one whose
// group shares the first one's point, one without any), three retailers, one app POI.
std::shared_ptr<QuonApp> havenstad() {
    // Five routes, three retailers and one POI make the 9 items the tests count from. Each call
    // builds new objects with the same ids, which is what the login and refill tests rely on.
    auto app = std::make_shared<QuonApp>();
    Theme harbour;
    harbour.id = 1;
    harbour.theme.name = "Haven";
    harbour.routes = {route(11, "Havenwandeling", RouteType::Walking, 501, 3000, 1),
                      route(12, "Kadeproeverij", RouteType::Walking, 501, -1, 1),  // the group's point
                      route(13, "Duinen fietsroute", RouteType::Bicycle, 0, 500, 1)};  // derived
    Theme polder;
    polder.id = 2;
    polder.theme.name = "Polder";
    polder.routes = {route(21, "Polderrit", RouteType::Car, 503, 8000, 2),
                     route(22, "Dijkwandeling", RouteType::Walking, 504, -1, 2)};  // no point at all
    app->themes = {harbour, polder};
    app->retailers = {retailer(31, "Café De Meeuw", "a", 100), retailer(32, "Het Anker", "b", 200),
                      retailer(33, "Bakkerij Zout", "B ,c", 300)};
    AppPoi visitors;
    visitors.id = 41;
    visitors.name = "Bezoekerscentrum";
    visitors.latitude = kLat + 1234.0 / kMetresPerDegree;
    visitors.longitude = kLng;
    app->appPois = {visitors};
    return app;
}

// Each test gets its own engine, container and words, but localization and culture are
// process-wide, so TearDown has to undo them. The word source is removed there while it still
// exists.
struct RouteListTest : ::testing::Test {
    testsupport::TempDir dir{"quon-route-list"};
    engine::Engine running{dir.path()};
    std::shared_ptr<QuonContainer> container = std::make_shared<QuonContainer>("QuonContainer");
    platform::LanguageSource words;
    RouteListController* list = nullptr;
    FilterController* filter = nullptr;

    void SetUp() override {
        running.useFixedClock();
        running.resources().add("QuonContainer", container);
        // The container is filled before the list is built, so the filter finds all its items at
        // the start.
        container->fromQuonApp(havenstad());
        words.addLanguage("Nederlands", "nl");
        words.addTerm("filter_location_count").setText(0, "{0} locaties");
        platform::Localization::addSource(words);
        platform::Localization::setLanguageAndCode("Nederlands", "nl", false);
    }
    void TearDown() override {
        platform::Localization::removeSource(words);
        platform::Localization::reset();
        engine::Culture::setCurrent("");
    }

    // The list and filter as the map scene makes them; before settle() runs, a test may
    // change what the editor would (a toggle's default).
    void build() {
        // The batch object lives until build() returns, so the list and its filter are both made
        // within it.
        auto batch = running.beginAwakeBatch();
        list = RouteListLayer::build(running, nullptr, nullptr, nullptr);
        filter = list->m_FilterController.get();
    }
    void open() {
        build();
        settle();
    }
    void settle() { running.step(2); }
    // Moves the device along the shared longitude, then runs a frame so that entries and order can
    // follow the new position.
    void at(double northMetres) {
        platform::LocationProviders::device().setPosition({kLat + northMetres / kMetresPerDegree, kLng});
        running.step();
    }

    // The names of the entries on show, in list order.
    std::vector<std::string> shown() const {
        std::vector<std::string> names;
        for (engine::Transform* child : list->buttonParent->transform().children()) {
            // Hidden entries remain children of the list, so being active is what counts as shown.
            // Children without a ListItem are passed over as well.
            if (!child->gameObject().activeSelf()) continue;
            if (auto* entry = child->gameObject().getComponent<ListItem>()) names.push_back(entry->m_SearchTerm);
        }
        return names;
    }
    // Reads what the filter holds, where shown() reads the entries on screen. The tests compare
    // both because a search changes what is shown without any toggle being touched.
    std::vector<int> heldIds(FilterableKey::Kind kind) const {
        std::vector<int> ids;
        for (const auto& item : filter->GetFilterables()) {
            if (auto key = FilterableKey::of(*item); key && key->kind == kind) ids.push_back(key->id);
        }
        return ids;
    }
    std::string countLabel() const {
        return filter->m_CloseFiltersButton->gameObject()->getComponentInChildren<engine::TextLabel>(true)->text();
    }
    engine::Toggle* toggle(std::string_view name) const {
        return filter->gameObject()->transform().find(std::string(name))->gameObject().getComponent<engine::Toggle>();
    }
    // The fallback text keeps a missing entry apart from an entry whose label is empty, which is
    // the expected result for a route without a starting point.
    std::string distanceOf(const char* name) const {
        for (const auto& [item, entry] : list->m_ListItems) {
            if (entry->m_SearchTerm == name) {
                return entry->gameObject()->findDescendant(ListItem::DISTANCE_TEXT)->getComponent<engine::TextLabel>()->text();
            }
        }
        return "(no entry)";
    }
};

using Kind = FilterableKey::Kind;

// Parts are split at commas and trimmed, and empty ones are dropped: " , x ,," yields only x.
// Comparison is case-sensitive, so "B ,c" adds B although b is already there.
TEST_F(RouteListTest, CategoriesAreEveryTrimmedPartOnceInFirstSeenOrder) {
    const struct {
        std::vector<std::string> subtypes, categories;
    } cases[] = {
        {{"a", "b", "B ,c"}, {"a", "b", "B", "c"}},
        {{"Food, Drinks", "Drinks", "Food, Drinks"}, {"Food", "Drinks"}},
        {{" , x ,,", ""}, {"x"}},
    };
    for (const auto& c : cases) {
        std::vector<RetailerHolder> retailers;
        for (const auto& s : c.subtypes) retailers.push_back(retailer(1, "r", s.c_str(), 0));
        EXPECT_EQ(FilterController::CategoriesOf(retailers), c.categories) << c.subtypes.front();
    }

    // Set before open(), because the toggles are coloured when they are made.
    container->defaultColor = {1.0f, 0.5f, 0.0f, 1.0f};
    open();
    ASSERT_EQ(filter->m_Toggles.size(), 4u);
    std::vector<std::string> labels;
    for (const auto& t : filter->m_Toggles) labels.push_back(t->gameObject()->getComponentInChildren<engine::TextLabel>(true)->text());
    // Labels get a capital first letter, so the separate categories b and B both read "B". Tests
    // therefore address toggles by index: 0 is a, 1 is b, 2 is B and 3 is c.
    EXPECT_EQ(labels, (std::vector<std::string>{"A", "B", "B", "C"}));
    EXPECT_NEAR(filter->m_Toggles[0]->gameObject()->getComponent<engine::Image>()->color().g, 0.5f, 0.01f) << "the default colour";
}

// Retailer 31 has category a, 32 has b, and 33 has both B and c. The held ids are read straight
// after each toggle without a step, so the filter has to update its set within setIsOn.
TEST_F(RouteListTest, CategoriesCombineWithOrAndRetailersOffSwitchesThemAllOff) {
    open();
    EXPECT_EQ(heldIds(Kind::Retailer), (std::vector<int>{31, 32, 33}));
    filter->m_Toggles[1]->setIsOn(true);  // b
    EXPECT_EQ(heldIds(Kind::Retailer), (std::vector<int>{32}));
    filter->m_Toggles[3]->setIsOn(true);  // c, with b: either
    EXPECT_EQ(heldIds(Kind::Retailer), (std::vector<int>{32, 33}));
    filter->m_Toggles[1]->setIsOn(false);
    EXPECT_EQ(heldIds(Kind::Retailer), (std::vector<int>{33}));
    filter->m_Toggles[3]->setIsOn(false);  // none active: all
    EXPECT_EQ(heldIds(Kind::Retailer).size(), 3u);

    // One category is on before the retailers are switched off. Were it to stay on, switching them
    // back on would hold only retailer 31 instead of all three.
    filter->m_Toggles[0]->setIsOn(true);
    toggle(RouteListLayer::RETAILERS_TOGGLE)->setIsOn(false);
    for (const auto& t : filter->m_Toggles) EXPECT_FALSE(t->isOn());
    EXPECT_TRUE(heldIds(Kind::Retailer).empty());
    toggle(RouteListLayer::RETAILERS_TOGGLE)->setIsOn(true);
    EXPECT_EQ(heldIds(Kind::Retailer).size(), 3u);
}

TEST_F(RouteListTest, WalkingRoutesOffThenOnLeaveAndComeBackWithTheCountLabel) {
    open();
    EXPECT_EQ(countLabel(), "9 locaties");
    // Walking routes are 11, 12 and 22, so 9 - 3 = 6 items stay, among them bicycle route 13 and
    // car route 21. The step comes before the label and the list are read.
    toggle(RouteListLayer::WALKING_TOGGLE)->setIsOn(false);
    running.step();
    EXPECT_EQ(heldIds(Kind::Route), (std::vector<int>{13, 21}));
    EXPECT_EQ(countLabel(), "6 locaties");
    EXPECT_EQ(shown().size(), 6u);
    EXPECT_TRUE(engine::Log::contains("Removing walking routes"));
    toggle(RouteListLayer::WALKING_TOGGLE)->setIsOn(true);
    running.step();
    EXPECT_EQ(heldIds(Kind::Route).size(), 5u);
    EXPECT_EQ(shown().size(), 9u);
    EXPECT_EQ(countLabel(), "9 locaties");
}

TEST_F(RouteListTest, TheCountLabelFillsOnlyItsMarker) {
    // Set before open(), so the first label is already made from this text. {1} and the lone brace
    // must come through as they are, which a general formatter would reject or try to fill.
    words.addTerm("filter_location_count").setText(0, "{1} van {0} {");
    open();
    EXPECT_EQ(countLabel(), "{1} van 9 {");
}

TEST_F(RouteListTest, SearchIsCaseBlindAndClearingItShowsWhatTheFilterHid) {
    open();
    toggle(RouteListLayer::APP_POIS_TOGGLE)->setIsOn(false);
    running.step();
    // Search works on the entry's own term: routes 12 and 13 belong to the theme "Haven" but don't
    // match. It takes effect within the call, so no step is needed before reading the list.
    list->OnInputChanged("HAVEN");
    EXPECT_EQ(shown(), (std::vector<std::string>{"Havenwandeling"}));
    list->OnInputChanged("CAFÉ");
    EXPECT_EQ(shown(), (std::vector<std::string>{"Café De Meeuw"})) << "accented capitals too";
    list->OnInputChanged("");
    // Nothing here switches the app POI's toggle back on; clearing the search alone makes its
    // entry visible again.
    EXPECT_EQ(shown().size(), 9u) << "the app POI the filter had hidden is back";
}

TEST_F(RouteListTest, NearestFirstFromTheDeviceAndSortedAgainOnEachUpdate) {
    open();
    at(0);
    // Derived point 500 m, group point 3 km for both routes of 501, none last.
    std::vector<std::string> order = shown();
    // The size is checked first, since the sort below reaches into positions 5 and 6.
    ASSERT_EQ(order.size(), 9u);
    // The two routes of one starting point are equally far: either order.
    std::sort(order.begin() + 5, order.begin() + 7);
    // Offsets in metres are 100, 200, 300, 500, 1234, 3000, 3000 and 8000, then the route with no
    // point. Only the tied pair was sorted by name, so the other positions are still in the list's
    // own order.
    EXPECT_EQ(order, (std::vector<std::string>{"Café De Meeuw", "Het Anker", "Bakkerij Zout", "Duinen fietsroute",
                                               "Bezoekerscentrum", "Havenwandeling", "Kadeproeverij", "Polderrit",
                                               "Dijkwandeling"}));
    EXPECT_EQ(distanceOf("Bezoekerscentrum"), "1.2");
    EXPECT_EQ(distanceOf("Kadeproeverij"), "3.0") << "the point of its group";
    EXPECT_EQ(distanceOf("Dijkwandeling"), "") << "no starting point: no distance";
    // The culture changes before the move, so the label written on that update uses the decimal
    // comma. From 8000 m the visitor centre is 8000 - 1234 = 6766 m away, shown as 6,8.
    engine::Culture::setCurrent("nl-NL");
    at(8000);
    EXPECT_EQ(shown().front(), "Polderrit");
    // A route without a starting point stays last wherever the device is.
    EXPECT_EQ(shown().back(), "Dijkwandeling");
    EXPECT_EQ(distanceOf("Bezoekerscentrum"), "6,8");
}

TEST_F(RouteListTest, AToggleOffByDefaultRemovesItemsThatGetEntriesWhenTheyComeIn) {
    build();
    // This has to happen between build() and settle(): the default is applied once the frames run,
    // and a later change would miss it.
    toggle(RouteListLayer::CAR_TOGGLE)->gameObject()->getComponent<FilterableToggleController>()->m_OnByDefault = false;
    settle();
    EXPECT_EQ(heldIds(Kind::Route), (std::vector<int>{11, 12, 13, 22}));
    EXPECT_FALSE(toggle(RouteListLayer::CAR_TOGGLE)->transform().child(0)->gameObject().activeSelf());
    toggle(RouteListLayer::CAR_TOGGLE)->setIsOn(true);
    running.step();
    // Route 21 was taken out at the start, so it may have had no entry until now. Switching the
    // toggle on has to create one, not just show an existing one.
    ASSERT_NE(list->EntryOf({Kind::Route, 21}), nullptr);
    EXPECT_EQ(shown().size(), 9u);
}

TEST_F(RouteListTest, ALoginsNewRecordsAreMatchedByKindAndId) {
    open();
    // A login reloads the app: every route, retailer and POI is a new object.
    container->replaceApp(havenstad());
    running.step();
    // Matching by object identity would see nine unknown items here and end up with 18.
    EXPECT_EQ(filter->GetFilterables().Count(), 9u) << "no second copies";
    toggle(RouteListLayer::WALKING_TOGGLE)->setIsOn(false);
    toggle(RouteListLayer::RETAILERS_TOGGLE)->setIsOn(false);
    EXPECT_EQ(heldIds(Kind::Route), (std::vector<int>{13, 21}));
    EXPECT_TRUE(heldIds(Kind::Retailer).empty());
    // Selecting a theme narrows the routes while the toggles keep their effect: Polder has 21 and
    // 22, and 22 is a walking route that is still switched off.
    container->SetSelectedTheme("Polder");
    running.step();
    EXPECT_EQ(heldIds(Kind::Route), (std::vector<int>{21}));
    toggle(RouteListLayer::WALKING_TOGGLE)->setIsOn(true);
    running.step();
    // The five are car route 21, walking routes 11, 12 and 22 from both themes, and the app POI.
    // Retailers are still off.
    EXPECT_EQ(shown().size(), 5u) << "the walking routes are listed again, each once";
}

TEST_F(RouteListTest, AfterARefillTheFilterFollowsTheNewSelection) {
    open();
    // Refills the same container object instead of replacing its app, then lets a frame pass
    // before a theme is chosen.
    container->fromQuonApp(havenstad());
    running.step();
    container->SetSelectedTheme("Haven");
    running.step();
    EXPECT_EQ(heldIds(Kind::Route), (std::vector<int>{11, 12, 13}));
    // Three routes of the theme, three retailers and the app POI: a theme narrows only the routes.
    EXPECT_EQ(shown().size(), 7u);
}

}  // namespace
