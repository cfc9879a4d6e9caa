/*
 * Drives the provider through whole sequences against a sample server, so the records one call
 * fills in are the input of the next. The order matters: themes have to be there before getRoutes,
 * which asks for the routes of each theme, and starting points are worked out for routes already
 * loaded. Each routine is run to its end and reports through a callback, whose values the tests
 * gather in locals. The second test follows one paid route from locked to owned, checking the
 * user's route list as well as the server's own accounts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "app/route/records/AppHolder.h"
#include "app/route/records/QuonApp.h"
#include "app/route/records/RecordFiles.h"
#include "app/route/records/User.h"
#include "platform/l10n/LanguageSource.h"
#include "tests/app/route/RouteLookup.h"
#include "tests/app/route/SampleServerProviderFixture.h"

namespace {

// The provider against the sample route server and its Havenstad app: the start-up's
// requests in order, then a paid route, its coupon and acquisition.
class OnlineProviderSampleServerTest : public SampleServerProviderFixture {};

TEST_F(OnlineProviderSampleServerTest, TheStartUpSequenceFillsTheApp) {
    QuonApp app = loadApp();
    ASSERT_EQ(app.id, 12);
    ASSERT_TRUE(app.HasFeature("multi_language"));

    // One shared list for the five calls that report (ok, aborted). A callback that fires twice or
    // stays away changes its length, so the comparison below also checks that there are five
    // reports in all.
    std::vector<std::pair<bool, bool>> results;
    auto record = [&](bool ok, bool aborted) { results.emplace_back(ok, aborted); };
    platform::LanguageSource source;
    ASSERT_TRUE(run(provider->getThemesAndTranslations(app, source, "{}", record, nullptr)));
    ASSERT_TRUE(run(provider->getRoutes(app, record, nullptr)));
    ASSERT_TRUE(run(provider->getStartingPoints(app, record)));
    ASSERT_TRUE(run(provider->getRetailers(app, record)));
    ASSERT_TRUE(run(provider->getEvents(app, record)));
    EXPECT_EQ(results, (std::vector<std::pair<bool, bool>>(5, {true, false})));
    // The app POI callback has only an ok flag, so it can't go into the shared list.
    std::optional<bool> poisOk;
    ASSERT_TRUE(run(provider->getAppPois(app, [&](bool ok) { poisOk = ok; })));
    EXPECT_EQ(poisOk, true);

    // Themes and both languages' translations.
    ASSERT_EQ(app.themes.size(), 2u);
    EXPECT_EQ(source.languages().size(), 2u);
    EXPECT_GT(source.termCount(), 0u);
    EXPECT_NE(source.findLanguage("English"), platform::LanguageSource::NOT_FOUND);

    // Routes with the theme's bounds where they have none.
    RouteObject* r1001 = routeById(app, 1001);
    RouteObject* r1002 = routeById(app, 1002);
    ASSERT_TRUE(r1001 && r1002);
    EXPECT_EQ(r1001->route.north_bound, app.themes[0].theme.north_bound);
    EXPECT_EQ(r1001->route.max_zoom, app.themes[0].theme.max_zoom);
    EXPECT_EQ(r1002->route.north_bound, 53.215f);
    EXPECT_EQ(r1002->route.min_zoom, 15);

    // 1001 and 1002 share point 501: only the first gets it. 2001 has none: its first POI.
    EXPECT_EQ(r1001->route.startingpoint.id, 501);
    EXPECT_EQ(r1001->route.startingpoint.latitude, 53.2101f);
    EXPECT_EQ(r1002->route.startingpoint.id, 0);
    RouteObject* r2001 = routeById(app, 2001);
    ASSERT_TRUE(r2001);
    ASSERT_FALSE(r2001->routepois.empty());
    // The POI's coordinate is narrowed the same way as the starting point's, so that both sides
    // are rounded alike.
    EXPECT_EQ(r2001->route.startingpoint.latitude, static_cast<float>(r2001->routepois[0].latitude));
    EXPECT_EQ(r2001->route.startingpoint.id, 0);  // its index in theme 102

    EXPECT_FALSE(app.retailers.empty());
    ASSERT_FALSE(app.events.empty());
    EXPECT_FALSE(app.events[0].eventDetails.name.empty());
    int eventImages = 0;  // the sample's events have pictures: none at all would be a fault
    for (const auto& event : app.events) {
        if (!event.image.url.empty()) {
            ++eventImages;
            EXPECT_TRUE(RecordFiles::isPresent(event.image.url)) << event.image.url;
        }
    }
    EXPECT_GT(eventImages, 0);
    EXPECT_FALSE(app.appPois.empty());
}

TEST_F(OnlineProviderSampleServerTest, APaidRouteIsAcquiredWithItsCoupon) {
    QuonApp app = loadApp();
    platform::LanguageSource source;
    ASSERT_TRUE(run(provider->getThemesAndTranslations(app, source, "{}", {}, nullptr)));
    ASSERT_TRUE(run(provider->getRoutes(app, {}, nullptr)));
    RouteObject* paid = routeById(app, 1003);
    RouteObject* free = routeById(app, 1001);
    ASSERT_TRUE(paid && free);

    sampleserver::Account account;
    server->accounts().registerAccount("walker@havenstad.example", "secret", "walker", false, &account);
    User user;
    user.userid = account.id;

    // Holds (ok, aborted, needs acquiring) from the latest details call.
    std::optional<std::tuple<bool, bool, bool>> details;
    auto onDetails = [&](bool ok, bool aborted, bool needs) { details = {ok, aborted, needs}; };
    ASSERT_TRUE(run(provider->getDetailsForRoute(app, *paid, onDetails, true, {}, &user, {})));
    EXPECT_EQ(details, std::make_tuple(true, false, true));  // "2.50"
    EXPECT_FALSE(paid->routepois.empty());
    // The download hit isn't awaited by the details routine, so the engine has to keep running
    // until the server has counted it.
    ASSERT_TRUE(engine->runUntil([&] { return server->accounts().downloadHits(1003) == 1; }, 10.0));

    std::optional<bool> ok;
    // A refused code still completes the routine and calls back, with false. The same variable is
    // then overwritten by the accepted code.
    ASSERT_TRUE(run(provider->redeemCoupon(*paid, user, "GEEN-COUPON", [&](bool o) { ok = o; })));
    EXPECT_EQ(ok, false);
    ASSERT_TRUE(run(provider->redeemCoupon(*paid, user, "HAVEN-PROEF", [&](bool o) { ok = o; })));
    EXPECT_EQ(ok, true);
    EXPECT_TRUE(user.hasRoute(*paid));
    // Price and route are the same as before. Only the ownership gained through the coupon turns
    // the last flag to false.
    ASSERT_TRUE(run(provider->getDetailsForRoute(app, *paid, onDetails, true, {}, &user, {})));
    EXPECT_EQ(details, std::make_tuple(true, false, false));

    ASSERT_TRUE(run(provider->aquireRouteForUser(app, user, *free, [&](bool o) { ok = o; })));
    EXPECT_EQ(ok, true);
    EXPECT_TRUE(user.hasRoute(*free));
    // Route 1003 through the coupon and 1001 through the acquisition, with neither listed twice.
    EXPECT_EQ(user.routes.size(), 2u);
}

}  // namespace
