#include "app/route/providers/RouteProviderFactory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/route/providers/AbstractRouteProvider.h"
#include "app/route/records/RouteObject.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TempDir.h"

using engine::NetworkReachability;

namespace {

// A provider that does nothing: the factory only chooses between providers.
class StubProvider : public engine::ComponentOf<StubProvider, AbstractRouteProvider> {
public:
    engine::Routine getApp(std::string, AppCallback) override { co_return; }
    engine::Routine getEvents(QuonApp&, BatchCallback) override { co_return; }
    engine::Routine getAppImages(QuonApp&, BatchCallback, ProgressCallback) override { co_return; }
    engine::Routine getThemesAndTranslations(QuonApp&, platform::LanguageSource&, std::string, BatchCallback,
                                             User*) override {
        co_return;
    }
    engine::Routine getRoutes(QuonApp&, BatchCallback, User*) override { co_return; }
    engine::Routine getStartingPoints(QuonApp&, BatchCallback) override { co_return; }
    engine::Routine getRetailers(QuonApp&, BatchCallback) override { co_return; }
    engine::Routine getImages(QuonApp&, BatchCallback, ProgressCallback) override { co_return; }
    engine::Routine aquireRouteForUser(QuonApp&, User&, RouteObject&, ResultCallback) override { co_return; }
    engine::Routine getRoutesForUser(User&, BatchCallback) override { co_return; }
    engine::Routine getDetailsForRoute(QuonApp&, RouteObject&, DetailsCallback, bool, ProgressCallback, User*,
                                       VerifyBytesCallback) override {
        co_return;
    }
    engine::Routine redeemCoupon(RouteObject&, User&, std::string, ResultCallback) override { co_return; }
    engine::Routine getAppPois(QuonApp&, ResultCallback) override { co_return; }
};

class RouteProviderFactoryTest : public testing::Test {
protected:
    RouteProviderFactoryTest() : engine(device.path()) {
        engine.useFixedClock();
        auto* providers = engine.createGameObject("Providers");
        online = providers->addComponent<StubProvider>();
        offline = providers->addComponent<StubProvider>();
    }

    void setReachability(NetworkReachability r) { engine.application().setInternetReachability(r); }

    // A factory as the first scene builds it: fields set before it wakes.
    RouteProviderFactory* createFactory() {
        auto batch = engine.beginAwakeBatch();
        auto* factory = engine.createGameObject("RouteProviderFactory")->addComponent<RouteProviderFactory>();
        factory->_onlineRouteProvider = online;
        factory->_offlineRouteProvider = offline;
        return factory;
    }

    testsupport::TempDir device{"quon-route-factory"};
    engine::Engine engine;
    StubProvider* online = nullptr;
    StubProvider* offline = nullptr;
};

TEST_F(RouteProviderFactoryTest, CreationSetsInstanceAndChoosesFromReachability) {
    const struct {
        NetworkReachability reachability;
        bool online;
    } cases[] = {
        {NetworkReachability::NotReachable, false},
        {NetworkReachability::ViaCarrierDataNetwork, true},
        {NetworkReachability::ViaLocalAreaNetwork, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reachability));
        setReachability(c.reachability);
        auto* factory = createFactory();
        EXPECT_EQ(RouteProviderFactory::Instance.get(), factory);
        EXPECT_EQ(factory->Provider(), c.online ? static_cast<IRouteProvider*>(online) : offline);
        EXPECT_EQ(factory->lastKnownNetworkState, c.reachability);
        engine.destroyImmediate(factory->gameObject());
    }
}

// One walk through the reachability changes that matter: each row is the reachability
// of a frame, the provider chosen after it and how often the network-return event has
// been raised by then.
TEST_F(RouteProviderFactoryTest, FollowsReachabilityEveryFrame) {
    setReachability(NetworkReachability::NotReachable);
    auto* factory = createFactory();
    int raised = 0;
    RouteProviderFactory::OnNetworkStateChanged->addListener([&] { ++raised; });

    const struct {
        NetworkReachability reachability;
        bool online;
        int raised;
    } frames[] = {
        {NetworkReachability::NotReachable, false, 0},
        {NetworkReachability::ViaLocalAreaNetwork, true, 1},     // the network comes back
        {NetworkReachability::ViaLocalAreaNetwork, true, 1},     // once, not every frame
        {NetworkReachability::ViaCarrierDataNetwork, true, 1},   // Wi-Fi to carrier: nothing
        {NetworkReachability::ViaLocalAreaNetwork, true, 1},
        {NetworkReachability::NotReachable, false, 1},           // lost: offline, nothing raised
        {NetworkReachability::NotReachable, false, 1},
        {NetworkReachability::ViaCarrierDataNetwork, true, 2},   // back again: raised again
    };
    int frame = 0;
    for (const auto& f : frames) {
        SCOPED_TRACE(frame++);
        setReachability(f.reachability);
        engine.step();
        EXPECT_EQ(factory->Provider(), f.online ? static_cast<IRouteProvider*>(online) : offline);
        EXPECT_EQ(factory->lastKnownNetworkState, f.reachability);
        EXPECT_EQ(raised, f.raised);
    }
}

TEST_F(RouteProviderFactoryTest, ScriptedReachabilityIsSeenWithinAFrame) {
    setReachability(NetworkReachability::NotReachable);
    auto* factory = createFactory();
    int raised = 0;
    RouteProviderFactory::OnNetworkStateChanged->addListener([&] { ++raised; });
    engine.application().scriptReachability({{0.05, NetworkReachability::ViaLocalAreaNetwork}});
    engine.step(5);  // 1/60 s frames: the change applies in the third or fourth
    EXPECT_EQ(factory->Provider(), online);
    EXPECT_EQ(raised, 1);
}

TEST_F(RouteProviderFactoryTest, SecondFactoryReplacesInstanceAndEvent) {
    setReachability(NetworkReachability::NotReachable);
    auto* first = createFactory();
    int firstListener = 0;
    RouteProviderFactory::OnNetworkStateChanged->addListener([&] { ++firstListener; });
    const auto firstEvent = RouteProviderFactory::OnNetworkStateChanged;

    auto* second = createFactory();
    EXPECT_EQ(RouteProviderFactory::Instance.get(), second);
    EXPECT_NE(RouteProviderFactory::OnNetworkStateChanged, firstEvent);
    EXPECT_EQ(RouteProviderFactory::OnNetworkStateChanged->listenerCount(), 0u);
    int secondListener = 0;
    RouteProviderFactory::OnNetworkStateChanged->addListener([&] { ++secondListener; });

    // Both factories still live: both follow reachability, the event is raised once.
    setReachability(NetworkReachability::ViaLocalAreaNetwork);
    engine.step();
    EXPECT_EQ(first->Provider(), online);
    EXPECT_EQ(second->Provider(), online);
    EXPECT_EQ(firstListener, 0);
    EXPECT_EQ(secondListener, 1);

    // The replaced factory going away leaves the live one in place.
    engine.destroyImmediate(first->gameObject());
    EXPECT_EQ(RouteProviderFactory::Instance.get(), second);
    setReachability(NetworkReachability::NotReachable);
    engine.step();
    setReachability(NetworkReachability::ViaCarrierDataNetwork);
    engine.step();
    EXPECT_EQ(secondListener, 2);

    engine.destroyImmediate(second->gameObject());
    EXPECT_FALSE(RouteProviderFactory::Instance);
}

TEST_F(RouteProviderFactoryTest, ListenerCreatingAFactoryDuringTheRaise) {
    setReachability(NetworkReachability::NotReachable);
    createFactory();
    int calls = 0;
    RouteProviderFactory::OnNetworkStateChanged->addListener([&] {
        ++calls;
        if (calls == 1) createFactory();  // a scene reload from inside the handler
    });
    RouteProviderFactory::OnNetworkStateChanged->addListener([&] { ++calls; });
    setReachability(NetworkReachability::ViaLocalAreaNetwork);
    engine.step();
    EXPECT_EQ(calls, 2);  // the raise finished on the event it started with
}

TEST_F(RouteProviderFactoryTest, ProviderIsSettableAndReadsAbsentOnceDestroyed) {
    setReachability(NetworkReachability::ViaLocalAreaNetwork);
    auto* factory = createFactory();
    factory->Provider(offline);
    EXPECT_EQ(factory->Provider(), offline);
    engine.destroyImmediate(offline);
    EXPECT_EQ(factory->Provider(), nullptr);
    factory->Provider(online);
    EXPECT_EQ(factory->Provider(), online);
}

// Stands in for a route object whose Delete removes its files.
struct DeletableRoute : RouteObject {
    std::vector<std::string>* log = nullptr;
    void Delete() override { log->push_back("deleted"); }
};

TEST_F(RouteProviderFactoryTest, DeleteRouteDependenciesDeletesThenCallsBack) {
    std::vector<std::string> log;
    DeletableRoute route;
    route.log = &log;
    online->deleteRouteDependencies(route, [&] { log.push_back("completed"); });
    EXPECT_EQ(log, (std::vector<std::string>{"deleted", "completed"}));

    online->deleteRouteDependencies(route, nullptr);  // no callback: still deletes
    EXPECT_EQ(log.size(), 3u);
}

// The route server itself out of reach while the device is online: the stored copies serve,
// and its answer again is announced as a network return.
class RouteServerProbeTest : public RouteProviderFactoryTest {
protected:
    RouteServerProbeTest() {
        EXPECT_TRUE(server.start());
        engine::Settings::shared().setOverride("route.api_url", server.url("/v2/"));
        engine::Settings::shared().setOverride(RouteProviderFactory::PROBE_INTERVAL_SETTING, "1");
        engine::Log::setEcho(false);
    }
    ~RouteServerProbeTest() override {
        engine::Settings::shared().clear();
        engine::Log::setEcho(true);
    }
    // Frames of the fixed clock until the condition holds; the probes' replies are real.
    bool stepUntil(const std::function<bool()>& condition) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until) return false;
            engine.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    testsupport::FixtureServer server;
};

TEST_F(RouteServerProbeTest, AServerThatCannotBeReachedIsNoNetworkUntilItAnswersAgain) {
    server.inject("/v2/", std::chrono::milliseconds(0), testsupport::Fault::Drop);
    setReachability(NetworkReachability::ViaLocalAreaNetwork);
    auto* factory = createFactory();
    int raised = 0;
    RouteProviderFactory::OnNetworkStateChanged->addListener([&] { ++raised; });
    EXPECT_FALSE(factory->serverChecked());  // a start-up waits for this answer
    ASSERT_TRUE(stepUntil([&] { return factory->serverChecked(); }));
    engine.step();
    EXPECT_FALSE(factory->serverReachable());
    EXPECT_EQ(factory->Provider(), offline);
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(engine::Log::contains("cannot be reached", engine::LogLevel::Warning));

    // The server answers again, with any status: online, announced once.
    server.clearRoutes();
    ASSERT_TRUE(stepUntil([&] { return factory->serverReachable(); }));
    engine.step();
    EXPECT_EQ(factory->Provider(), online);
    EXPECT_EQ(raised, 1);
    const auto probes = server.requests();
    ASSERT_GE(probes.size(), 2u);
    for (const auto& probe : probes) {
        EXPECT_EQ(probe.method, "HEAD");
        EXPECT_EQ(probe.path, "/v2/");
    }
    // Reachable: no more probes.
    const std::size_t asked = server.requestCount();
    engine.step(200);
    EXPECT_EQ(server.requestCount(), asked);
}

TEST_F(RouteServerProbeTest, ARefusedConnectionIsNoNetworkAndAnHttpErrorIsAnAnswer) {
    // An HTTP error status: the server is there.
    server.route("GET", "/v2/", testsupport::Reply{.status = 404});
    setReachability(NetworkReachability::ViaCarrierDataNetwork);
    auto* answering = createFactory();
    ASSERT_TRUE(stepUntil([&] { return answering->serverChecked(); }));
    engine.step();
    EXPECT_TRUE(answering->serverReachable());
    EXPECT_EQ(answering->Provider(), online);
    engine.destroyImmediate(answering->gameObject());

    // Nobody listens on the port any more.
    server.stop();
    auto* refused = createFactory();
    ASSERT_TRUE(stepUntil([&] { return refused->serverChecked(); }));
    engine.step();
    EXPECT_FALSE(refused->serverReachable());
    EXPECT_EQ(refused->Provider(), offline);

    // Without a network nothing is probed and nothing is waited for.
    setReachability(NetworkReachability::NotReachable);
    engine.step();
    EXPECT_TRUE(refused->serverChecked());
    EXPECT_EQ(refused->Provider(), offline);
}

}  // namespace
