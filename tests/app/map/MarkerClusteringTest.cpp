#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/map/MarkerClusterHost.h"
#include "app/map/MarkerCollisionResponder.h"
#include "app/route/records/Startingpoint.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Canvas.h"
#include "tests/support/TempDir.h"

namespace {

// Markers shaped like the map's: a root under the global parent, whose first child holds the
// trigger (2 x 2 units) and the responder, with a canvas below.
class MarkerClusteringTest : public ::testing::Test {
protected:
    MarkerClusteringTest() { global = engine.createGameObject("Global"); }

    struct Marker {
        engine::GameObject* root;
        MarkerCollisionResponder* responder;
        engine::Canvas* canvas;
    };

    Marker make(const std::string& name, float x, bool withPinnable = true) {
        auto batch = engine.beginAwakeBatch();
        engine::GameObject* root = engine.createGameObject(name, &global->transform());
        root->transform().setLocalPosition({x, 0, 0});
        engine::GameObject* look = engine.createGameObject(name + "-look", &root->transform());
        auto* box = look->addComponent<engine::BoxCollider>();
        box->setIsTrigger(true);
        box->setSize({2, 2, 2});
        auto* responder = look->addComponent<MarkerCollisionResponder>();
        if (withPinnable) responder->SetPinnable(std::make_shared<Startingpoint>(static_cast<int>(x), 52.0f, x));
        auto* canvas = engine.createGameObject(name + "-canvas", &look->transform())->addComponent<engine::Canvas>();
        return {root, responder, canvas};
    }

    std::vector<MarkerClusterHost*> hosts() const { return engine.findObjectsOfType<MarkerClusterHost>(true); }
    // How many hosts list the responder: at most one, ever.
    int listings(const MarkerCollisionResponder* r) const {
        int n = 0;
        for (auto* h : hosts()) {
            for (auto* m : h->GetMarkers()) n += m == r ? 1 : 0;
        }
        return n;
    }

    testsupport::TempDir dir{"quon-cluster"};
    engine::Engine engine{dir.path()};
    engine::GameObject* global = nullptr;
};

TEST_F(MarkerClusteringTest, OverlappingMarkersGatherUnderOneNamedClusterAndLeaveItOneByOne) {
    Marker a = make("a", 0), b = make("b", 1.5f), far = make("far", 50);
    engine.step();
    ASSERT_EQ(hosts().size(), 1u);
    MarkerClusterHost* host = hosts()[0];
    EXPECT_TRUE(std::regex_match(host->gameObject()->name(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}/2")))
        << host->gameObject()->name();
    EXPECT_EQ(host->transform().parent(), &global->transform()) << "made under the members' origin parent";
    for (const Marker* m : {&a, &b}) {
        EXPECT_EQ(m->root->transform().parent(), &host->transform());
        EXPECT_FALSE(m->canvas->enabled());
        EXPECT_TRUE(m->responder->GetClustered());
    }
    EXPECT_TRUE(far.canvas->enabled());
    EXPECT_NEAR(host->GetLatitudeLongitude().y, 0.75, 1e-6);
    EXPECT_NEAR(host->GetLatitudeLongitude().x, 52.0, 1e-6);

    // A third marker touching one member joins the same cluster.
    far.root->transform().setPosition({3.0f, 0, 0});
    engine.step();
    EXPECT_EQ(hosts().size(), 1u);
    EXPECT_EQ(host->GetMarkers().size(), 3u);
    EXPECT_TRUE(host->gameObject()->name().ends_with("/3"));

    // Moving away: the marker that touches nothing returns and shows again.
    far.root->transform().setPosition({60.0f, 0, 0});
    engine.step();
    EXPECT_EQ(far.root->transform().parent(), &global->transform());
    EXPECT_NEAR(far.root->transform().position().x, 60.0f, 1e-4) << "world position kept";
    EXPECT_TRUE(far.canvas->enabled());
    EXPECT_TRUE(host->gameObject()->name().ends_with("/2"));

    engine::Log::clearCaptured();
    b.root->transform().setPosition({-40.0f, 0, 0});
    engine.step();
    EXPECT_EQ(host->GetMarkers().size(), 0u);
    EXPECT_FALSE(host->gameObject()->activeSelf()) << "an empty cluster goes inactive";
    EXPECT_TRUE(engine::Log::contains("Unregistering markerclusterhost", engine::LogLevel::Error));
    EXPECT_NEAR(host->GetLatitudeLongitude().y, 0.75, 1e-6) << "an empty cluster keeps its last position";
    for (const Marker* m : {&a, &b}) {
        EXPECT_EQ(m->root->transform().parent(), &global->transform());
        EXPECT_TRUE(m->canvas->enabled());
        EXPECT_FALSE(m->responder->GetClustered());
    }
}

TEST_F(MarkerClusteringTest, EitherSidesEventFirstEndsInOneClusterPerMarker) {
    // The events of a contact come in the colliders' creation order; the newcomer is made
    // before or after the pair, and touches the first or the second of them.
    struct Case {
        bool newcomerFirst;
        float touching;  // x of the newcomer: next to a (at 0) or to b (at 1.5)
    } cases[] = {{true, -1.5f}, {false, -1.5f}, {true, 3.0f}, {false, 3.0f}};
    float base = 0;
    for (const auto& c : cases) {
        base += 100;
        std::optional<Marker> early;
        if (c.newcomerFirst) early = make("new", base + 40);
        Marker a = make("a", base), b = make("b", base + 1.5f);
        Marker n = early ? *early : make("new", base + 40);
        engine.step();
        n.root->transform().setPosition({base + c.touching, 0, 0});
        engine.step();
        for (const Marker* m : {&a, &b, &n}) {
            EXPECT_EQ(listings(m->responder), 1) << c.newcomerFirst << " " << c.touching;
            EXPECT_EQ(m->responder->GetClusterHost(), a.responder->GetClusterHost());
        }
        EXPECT_EQ(a.responder->GetClusterHost()->GetMarkers().size(), 3u);
        EXPECT_EQ(a.responder->GetCurrentlyCollidingWith().size(), c.touching < 0 ? 2u : 1u);
    }

    // Two clusters that come to touch through their members stay as they are.
    Marker p = make("p", 1000), q = make("q", 1001.5f), r = make("r", 1100), s = make("s", 1101.5f);
    engine.step();
    MarkerClusterHost* left = p.responder->GetClusterHost();
    MarkerClusterHost* right = r.responder->GetClusterHost();
    ASSERT_NE(left, right);
    r.root->transform().setPosition({1003.0f, 0, 0});
    s.root->transform().setPosition({1004.5f, 0, 0});
    engine.step();
    EXPECT_EQ(r.responder->GetClusterHost(), right);
    EXPECT_EQ(left->GetMarkers().size(), 2u);
    EXPECT_EQ(right->GetMarkers().size(), 2u);
    EXPECT_EQ(listings(q.responder), 1);
}

TEST_F(MarkerClusteringTest, SwitchedOffMarkersLeaveTheirClustersAndNothingStaysHidden) {
    Marker a = make("a", 0), b = make("b", 1.5f), c = make("c", 3.0f);
    Marker loose = make("loose", 1.0f, false);  // no pinnable: takes no part
    engine.step();
    ASSERT_EQ(hosts().size(), 1u);
    EXPECT_FALSE(loose.responder->GetClustered());
    EXPECT_TRUE(loose.canvas->enabled());
    EXPECT_EQ(a.responder->GetClusterHost()->GetMarkers().size(), 3u);

    // A filter hides one member: it leaves, the rest stay together.
    b.root->setActive(false);
    EXPECT_FALSE(b.responder->GetClustered());
    EXPECT_EQ(b.root->transform().parent(), &global->transform());
    EXPECT_TRUE(b.canvas->enabled());
    // a and c only touched through b: both are free again.
    EXPECT_FALSE(a.responder->GetClustered());
    EXPECT_FALSE(c.responder->GetClustered());
    b.root->setActive(true);
    engine.step();

    // The whole overview goes (a route is opened) and comes back, many times: every marker
    // is free meanwhile and clustered again after, and cluster objects do not pile up.
    for (int i = 0; i < 20; ++i) {
        global->setActive(false);
        for (const Marker* m : {&a, &b, &c}) {
            EXPECT_FALSE(m->responder->GetClustered());
            EXPECT_TRUE(m->canvas->enabled());
            EXPECT_EQ(m->root->transform().parent(), &global->transform());
        }
        engine.step();
        global->setActive(true);
        engine.step();
        EXPECT_TRUE(a.responder->GetClustered());
        EXPECT_EQ(a.responder->GetClusterHost(), c.responder->GetClusterHost());
    }
    EXPECT_LE(hosts().size(), 2u);
}

TEST_F(MarkerClusteringTest, MigrateMovesEveryMemberOnce) {
    Marker p = make("p", 0), q = make("q", 1.5f), r = make("r", 100), s = make("s", 101.5f);
    engine.step();
    MarkerClusterHost* left = p.responder->GetClusterHost();
    MarkerClusterHost* right = r.responder->GetClusterHost();
    left->Migrate(*right);
    EXPECT_EQ(left->GetMarkers().size(), 4u);
    EXPECT_TRUE(right->GetMarkers().empty());
    EXPECT_FALSE(right->gameObject()->activeSelf());
    for (const Marker* m : {&p, &q, &r, &s}) EXPECT_EQ(listings(m->responder), 1);
    EXPECT_EQ(s.root->transform().parent(), &left->transform());
}

}  // namespace
