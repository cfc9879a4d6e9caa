// The app manager's start-up against scripted route providers: the steps and their order,
// skipped and failing steps, the network wait, the AR choice, and one run at a time.
#include "app/state/QuonManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/route/providers/AbstractRouteProvider.h"
#include "app/route/records/AppHolder.h"
#include "app/route/records/RouteHolder.h"
#include "app/route/providers/RouteProviderFactory.h"
#include "app/route/records/User.h"
#include "app/shared/GameEventListener.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/settings/Settings.h"
#include "networkingcore/DownloadManager.h"
#include "platform/ar/ARFramework.h"
#include "platform/l10n/LanguageSourceComponent.h"
#include "platform/l10n/Localization.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TempDir.h"

namespace {

using ApiManagement::CompatMode;
using ApiManagement::QuonManager;
using engine::NetworkReachability;

// A route provider whose every operation answers after a number of frames, ok unless its
// name is listed as failing, and notes "<label>:<operation>" in a shared call list.
class ScriptedProvider : public engine::ComponentOf<ScriptedProvider, AbstractRouteProvider> {
public:
    // Prefix of the entries this provider writes, so that one list can tell the online provider's
    // calls from the offline one's.
    std::string label;
    // Both providers of a scene point at the same list, which keeps the order of calls across the
    // two, for instance when a run moves from one provider to the other halfway.
    std::shared_ptr<std::vector<std::string>> calls;
    // Operation names without the label, such as "getRoutes". The set is looked up as an operation
    // begins, so a change made while an operation waits affects later calls and not the one in
    // progress.
    std::set<std::string> failing;
    int appId = 12;
    std::vector<std::string> features = {"retailers", "events"};
    // Frames an operation takes; by operation name, 1 otherwise.
    std::function<int(const std::string&)> frames = [](const std::string&) { return 1; };
    // Optional hook that runs inside an operation, after the call is listed and before its outcome
    // is looked up. A test can use it to change the world at an exact step.
    std::function<void(const std::string&)> onCall;

    // The outcome is fixed by note() before the wait and delivered after it. On failure the
    // callback gets a null holder, so the caller must look at the flag before the record.
    engine::Routine getApp(std::string, AppCallback onComplete) override {
        const bool ok = note("getApp");
        engine::Routine waiting = wait("getApp");
        co_await waiting;
        if (!ok) {
            onComplete(false, nullptr);
            co_return;
        }
        auto holder = std::make_shared<AppHolder>();
        holder->app.id = appId;
        // Marks which language the run looked the app up in.
        holder->app.info_text = platform::Localization::currentLanguageCode();
        // One retailer comes with the app record itself, before any getRetailers call. Without it,
        // a test that expects an empty list could not tell a cleared list from one that was never
        // filled.
        holder->app.retailers.resize(1);
        for (const auto& slug : features) holder->optional_features.push_back(OptionalFeature{.slug = slug});
        onComplete(true, holder);
    }
    engine::Routine getEvents(QuonApp&, BatchCallback cb) override { return batch("getEvents", cb); }
    engine::Routine getAppImages(QuonApp&, BatchCallback cb, ProgressCallback) override {
        return batch("getAppImages", cb);
    }
    engine::Routine getThemesAndTranslations(QuonApp&, platform::LanguageSource&, std::string, BatchCallback cb,
                                             User*) override {
        return batch("getThemesAndTranslations", cb);
    }
    engine::Routine getRoutes(QuonApp&, BatchCallback cb, User*) override { return batch("getRoutes", cb); }
    engine::Routine getStartingPoints(QuonApp&, BatchCallback cb) override { return batch("getStartingPoints", cb); }
    engine::Routine getRetailers(QuonApp&, BatchCallback cb) override { return batch("getRetailers", cb); }
    // Written out instead of going through batch() because it also reports progress. Both reports
    // come after the wait and before the final callback, and they come for a failing call too; the
    // last value, 100, is what the manager's ImagesFloat should end on.
    engine::Routine getImages(QuonApp&, BatchCallback cb, ProgressCallback progress) override {
        const bool ok = note("getImages");
        engine::Routine waiting = wait("getImages");
        co_await waiting;
        if (progress) progress(40);
        if (progress) progress(100);
        cb(ok, false);
    }
    engine::Routine aquireRouteForUser(QuonApp&, User&, RouteObject&, ResultCallback cb) override {
        return result("aquireRouteForUser", cb);
    }
    engine::Routine getRoutesForUser(User&, BatchCallback cb) override { return batch("getRoutesForUser", cb); }
    engine::Routine getDetailsForRoute(QuonApp&, RouteObject&, DetailsCallback cb, bool, ProgressCallback, User*,
                                       VerifyBytesCallback) override {
        // Fits the three-argument callback to the two-argument one that batch() takes; the third
        // argument is a constant false. The lambda copies cb because it is called frames later,
        // when this function has long returned.
        return batch("getDetailsForRoute", [cb](bool ok, bool aborted) { cb(ok, aborted, false); });
    }
    engine::Routine redeemCoupon(RouteObject&, User&, std::string, ResultCallback cb) override {
        return result("redeemCoupon", cb);
    }
    engine::Routine getAppPois(QuonApp&, ResultCallback cb) override { return result("getAppPois", cb); }

private:
    // Lists the call first, then runs the hook, then looks up the outcome. A failing call
    // therefore still appears in the list, and a hook that edits the failing set can decide the
    // result of the very call it runs in.
    bool note(const std::string& name) {
        calls->push_back(label + ":" + name);
        if (onCall) onCall(name);
        return !failing.count(name);
    }
    // The name is taken by value because a coroutine keeps its parameters across suspensions,
    // while a reference could outlive the caller's temporary. The frame count is read once at the
    // start; zero or less means the wait ends without giving up a frame.
    engine::Routine wait(std::string name) {
        for (int i = frames(name); i > 0; --i) co_await engine::NextFrame{};
    }
    // Common body of the operations that end in a batch callback: list the call, wait the scripted
    // frames, then answer. The second callback argument, aborted, is false here, so a scripted
    // failure reads as a plain failure and not as an abort.
    engine::Routine batch(std::string name, BatchCallback cb) {
        const bool ok = note(name);
        engine::Routine waiting = wait(name);
        co_await waiting;
        cb(ok, false);
    }
    // The same sequence as batch(), for operations whose callback takes a single success flag.
    engine::Routine result(std::string name, ResultCallback cb) {
        const bool ok = note(name);
        engine::Routine waiting = wait(name);
        co_await waiting;
        cb(ok);
    }
};

// The root scene's "GameControl" with scripted providers, on a fixed clock.
class QuonManagerStartupTest : public testing::Test {
protected:
    // Settings, localization, the captured log and the manager's mode are shared by the whole
    // process, so whatever an earlier test left in them would otherwise decide the result of the
    // next one.
    void SetUp() override {
        engine::Settings::shared().clear();
        platform::Localization::reset();
        engine::Log::clearCaptured();
        QuonManager::mode = CompatMode::ARFoundation;
    }
    void TearDown() override {
        // The engine goes first, so that the scene's objects are gone before the shared state
        // under them is reset.
        engine.reset();
        platform::Localization::reset();
        engine::Settings::shared().clear();
    }

    // A fresh device; the scene is built by start().
    void makeEngine(engine::RuntimePlatform platform = engine::RuntimePlatform::Editor,
                    NetworkReachability network = NetworkReachability::ViaLocalAreaNetwork) {
        // The old engine has to go before the next assignment to device, which destroys the
        // temporary directory whose path that engine was given. Several tests call this in a loop,
        // so the counters and the call list are reset here as well; configure is kept, and a
        // looping test assigns it anew.
        engine.reset();
        platform::Localization::reset();
        device = std::make_unique<testsupport::TempDir>("quon-manager");
        engine = std::make_unique<engine::Engine>(device->path());
        engine->useFixedClock();
        engine->application().setPlatform(platform);
        engine->application().setInternetReachability(network);
        calls->clear();
        loaded = 0;
        pops = 0;
    }

    // Builds the root scene; enabling the manager applies Dutch, which starts the start-up.
    void start() {
        // loadRoot() runs this builder before it returns, so after start() the provider, manager
        // and container pointers are set without a single step. They belong to the current scene
        // and must be fetched again through start() after each makeEngine().
        engine->scenes().registerBuilder("SplashScene", [this](engine::Scene&) {
            auto* control = engine->createGameObject("GameControl");
            auto* data = engine->createGameObject("LanguageData", &control->transform());
            data->addComponent<platform::LanguageSourceComponent>();
            control->addComponent<RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager>();
            online = control->addComponent<ScriptedProvider>();
            online->label = "online";
            online->calls = calls;
            offline = control->addComponent<ScriptedProvider>();
            offline->label = "offline";
            offline->calls = calls;
            // Runs once both providers have their label and call list and before the manager
            // component exists, so scripted failures, ids and frame counts are in force from the
            // first step on.
            if (configure) configure();
            auto* factory = control->addComponent<RouteProviderFactory>();
            factory->_onlineRouteProvider = online;
            factory->_offlineRouteProvider = offline;
            manager = control->addComponent<QuonManager>();
            // The fixture shares the container with the manager, so a test can inspect what a run
            // filled in. Each start() makes a new one, whose app record still has id 0.
            manager->container = container = std::make_shared<QuonContainer>("QuonContainer");
            manager->LoadedEvent = std::make_shared<Generics::Events::GameEvent>("LoadedEvent");
            manager->LoggedInEvent = std::make_shared<Generics::Events::GameEvent>("LoggedInEvent");
            manager->OnPop = std::make_shared<Generics::Events::GameEvent>("OnPop");
            manager->ImagesFloat = std::make_shared<Generics::Variables::FloatVariable>("ImagesFloat");
            manager->data = data;
            listen(*control, manager->LoadedEvent, loaded);
            listen(*control, manager->OnPop, pops);
        });
        engine->scenes().loadRoot("SplashScene");
    }

    // Counts raises of an event through a listener on its own child object. The count is held by
    // reference, so it must outlive the engine; the fixture's members do, because TearDown drops
    // the engine while they are still alive.
    void listen(engine::GameObject& parent, std::shared_ptr<Generics::Events::GameEvent> event, int& count) {
        auto* object = engine->createGameObject("Listener", &parent.transform());
        auto* listener = object->addComponent<Generics::Events::GameEventListener>();
        listener->Event = std::move(event);
        listener->Response.addListener([&count] { ++count; });
    }

    // Stops at the first frame with any load counted, or gives up after the frame limit and
    // returns false. It is no use for a second load in the same scene: loaded is already 1 then,
    // and the condition holds at once.
    bool stepUntilLoaded(int frames = 600) {
        return engine->stepUntil([this] { return loaded > 0; }, frames);
    }
    bool stepUntilWaiting(int frames = 600) {
        return engine->stepUntil([this] { return manager->waitingForNetwork(); }, frames);
    }
    // Filters by the prefix label plus colon and strips it, keeping the order: for "offline", the
    // entry "offline:getApp" becomes "getApp". The match has to begin at position 0, so the label
    // "online" does not pick up offline entries.
    std::vector<std::string> callsOf(const std::string& label) const {
        std::vector<std::string> out;
        for (const auto& c : *calls) {
            if (c.rfind(label + ":", 0) == 0) out.push_back(c.substr(label.size() + 1));
        }
        return out;
    }
    // Takes the full entry with its label, such as "online:getImages", unlike callsOf(), which
    // returns bare operation names.
    bool called(const std::string& call) const { return std::find(calls->begin(), calls->end(), call) != calls->end(); }

    // Declared before the engine so that it is destroyed after it: the engine works in this
    // directory.
    std::unique_ptr<testsupport::TempDir> device;
    std::unique_ptr<engine::Engine> engine;
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
    std::function<void()> configure;  // runs on the providers before the manager is enabled
    ScriptedProvider* online = nullptr;
    ScriptedProvider* offline = nullptr;
    QuonManager* manager = nullptr;
    std::shared_ptr<QuonContainer> container;
    int loaded = 0;
    int pops = 0;
};

// The order a full run must keep, given an app that has the "retailers" and "events" features.
// Tests also index into it and compare prefixes of it, so a new start-up step has to be inserted
// at its real position.
const std::vector<std::string> ALL_STEPS = {"getApp",     "getAppImages", "getThemesAndTranslations",
                                            "getRoutes",  "getStartingPoints", "getAppPois",
                                            "getRetailers", "getEvents",  "getImages"};

TEST_F(QuonManagerStartupTest, RunsEveryStepInOrderThenFillsTheContainerAndRaisesLoadedOnce) {
    makeEngine();
    start();
    ASSERT_TRUE(stepUntilLoaded());
    // Frames after the load, to catch a second raise of the event or a step that starts late.
    engine->step(30);
    EXPECT_EQ(callsOf("online"), ALL_STEPS);
    EXPECT_EQ(loaded, 1);
    // Compares pointers: the container must hold the very record the manager holds, not an equal
    // copy.
    EXPECT_EQ(container->serverApp, manager->app);
    EXPECT_EQ(container->serverApp->id, 12);
    EXPECT_EQ(manager->ImagesFloat->Value, 100.0f);
    EXPECT_EQ(platform::Localization::currentLanguage(), "Nederlands");
    EXPECT_EQ(engine->time().targetFrameRate, 60);
    EXPECT_FALSE(manager->startupRunning());
}

TEST_F(QuonManagerStartupTest, WithRetailersAndEventsOffTheirStepsAreSkippedAndRetailersAreEmpty) {
    makeEngine();
    configure = [this] { online->features = {"multi_language"}; };
    start();
    ASSERT_TRUE(stepUntilLoaded());
    EXPECT_FALSE(called("online:getRetailers"));
    EXPECT_FALSE(called("online:getEvents"));
    EXPECT_TRUE(called("online:getImages"));
    EXPECT_TRUE(container->getRetailers().empty());  // the app record's own list was cleared
}

TEST_F(QuonManagerStartupTest, AFailingStepSkipsTheRestAndWaitsForTheNetwork) {
    // Starts at index 1, so getApp is left out; its failure is covered by the offline tests. With
    // index 3 the failing step is getRoutes, and the expected calls are the first four entries,
    // since the failing call itself is listed.
    for (std::size_t failing = 1; failing < ALL_STEPS.size(); ++failing) {
        SCOPED_TRACE(ALL_STEPS[failing]);
        makeEngine();
        configure = [&] { online->failing = {ALL_STEPS[failing]}; };
        start();
        ASSERT_TRUE(stepUntilWaiting());
        // The network is reachable all along here, so these frames show that a waiting manager
        // does not retry by itself.
        engine->step(30);
        const std::vector<std::string> expected(ALL_STEPS.begin(), ALL_STEPS.begin() + failing + 1);
        EXPECT_EQ(callsOf("online"), expected);
        EXPECT_EQ(loaded, 0);
        EXPECT_EQ(container->serverApp->id, 0);  // never filled
    }
}

TEST_F(QuonManagerStartupTest, AppEightStartsWithoutItsStartingPointsOtherAppsDoNot) {
    for (int appId : {8, 9}) {
        SCOPED_TRACE(appId);
        makeEngine();
        configure = [&] {
            online->appId = appId;
            online->failing = {"getStartingPoints"};
        };
        start();
        // The two apps end differently, one loaded and one waiting, so either outcome ends the
        // stepping. The expectations below then tell which of them it was.
        engine->stepUntil([this] { return loaded > 0 || manager->waitingForNetwork(); }, 600);
        EXPECT_EQ(loaded, appId == 8 ? 1 : 0);
        EXPECT_EQ(called("online:getImages"), appId == 8);
    }
}

TEST_F(QuonManagerStartupTest, OfflineWithoutStoredCopiesStartsOverWhenTheNetworkReturns) {
    makeEngine(engine::RuntimePlatform::Editor, NetworkReachability::NotReachable);
    configure = [this] { offline->failing = {"getApp"}; };
    start();
    ASSERT_TRUE(stepUntilWaiting());
    // Sixty frames without a network must add no call: the manager waits for the change of state
    // and does not poll the provider.
    engine->step(60);
    EXPECT_EQ(*calls, std::vector<std::string>{"offline:getApp"});
    EXPECT_EQ(loaded, 0);

    // A carrier connection has to count as a network just as a local one does. The new run begins
    // again at getApp, now on the online provider, which is why the full list of steps is expected
    // from it.
    engine->application().setInternetReachability(NetworkReachability::ViaCarrierDataNetwork);
    ASSERT_TRUE(stepUntilLoaded());
    EXPECT_EQ(callsOf("online"), ALL_STEPS);
    // The listener took itself (and every other run-time listener) off the event.
    EXPECT_EQ(RouteProviderFactory::OnNetworkStateChanged->runtimeListenerCount(), 0u);
}

TEST_F(QuonManagerStartupTest, ARunThatSupersedesANetworkWaitLeavesNoListenerBehind) {
    makeEngine(engine::RuntimePlatform::Editor, NetworkReachability::NotReachable);
    configure = [this] { offline->failing = {"getApp"}; };
    start();
    ASSERT_TRUE(stepUntilWaiting());
    offline->failing.clear();  // the stored copies are there now
    // The network is still away, so this run loads entirely from the offline provider and ends the
    // wait without a change of reachability.
    manager->Reinitialize();
    ASSERT_TRUE(stepUntilLoaded());
    EXPECT_FALSE(manager->waitingForNetwork());
    EXPECT_EQ(RouteProviderFactory::OnNetworkStateChanged->runtimeListenerCount(), 0u);

    // A later return of the network starts nothing.
    calls->clear();
    // The network comes, goes and comes again, because a leftover listener might answer the first
    // return or only one that follows a loss.
    engine->application().setInternetReachability(NetworkReachability::ViaLocalAreaNetwork);
    engine->step(60);
    engine->application().setInternetReachability(NetworkReachability::NotReachable);
    engine->step(60);
    engine->application().setInternetReachability(NetworkReachability::ViaLocalAreaNetwork);
    engine->step(60);
    EXPECT_TRUE(calls->empty()) << testing::PrintToString(*calls);
    EXPECT_EQ(loaded, 1);
}

TEST_F(QuonManagerStartupTest, LosingTheNetworkAfterTheRoutesMovesTheNextStepsToTheOfflineProvider) {
    makeEngine();
    configure = [this] {
        online->onCall = [this](const std::string& name) {
            // The network drops while the online getRoutes is in progress. That call still answers
            // ok and its result counts; the provider is chosen anew for each step, so
            // getStartingPoints is the first to go to the offline one.
            if (name == "getRoutes") engine->application().setInternetReachability(NetworkReachability::NotReachable);
        };
    };
    start();
    ASSERT_TRUE(stepUntilLoaded());
    EXPECT_EQ(callsOf("online"), (std::vector<std::string>{"getApp", "getAppImages", "getThemesAndTranslations",
                                                            "getRoutes"}));
    EXPECT_EQ(callsOf("offline"), (std::vector<std::string>{"getStartingPoints", "getAppPois", "getRetailers",
                                                             "getEvents", "getImages"}));
}

TEST_F(QuonManagerStartupTest, TheARCheckChoosesTheTechnology) {
    struct Case {
        const char* name;
        engine::RuntimePlatform platform;
        platform::ARDeviceSupport support;
        int forceLegacy;
        CompatMode expected;
    };
    using P = engine::RuntimePlatform;
    using S = platform::ARDeviceSupport;
    // A forced legacy setting wins over both the device's support and the editor, and the editor
    // in turn wins over an unsupported device. The last row needs an installation before the
    // device counts as supported.
    const Case cases[] = {
        {"supported device", P::Android, S::Supported, 0, CompatMode::ARFoundation},
        {"unsupported device", P::Android, S::Unsupported, 0, CompatMode::Vuforia},
        {"forced legacy on a supported device", P::Android, S::Supported, 1, CompatMode::Vuforia},
        {"editor whatever the device", P::Editor, S::Unsupported, 0, CompatMode::ARFoundation},
        {"forced legacy in the editor", P::Editor, S::Supported, 1, CompatMode::Vuforia},
        {"install needed, then supported", P::Android, S::NeedsInstall, 0, CompatMode::ARFoundation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeEngine(c.platform);
        // Starts from the opposite of the expected mode, so a run that never sets the mode fails
        // the case instead of passing by luck.
        QuonManager::mode = c.expected == CompatMode::Vuforia ? CompatMode::ARFoundation : CompatMode::Vuforia;
        platform::ARFramework::device().setDeviceSupport(c.support);
        if (c.forceLegacy) engine::Preferences::of(*engine).setInt("force_legacy", 1);
        start();
        ASSERT_TRUE(stepUntilLoaded());
        EXPECT_EQ(QuonManager::mode, c.expected);
        // An installation may be requested just when the device asks for one, and then exactly
        // once.
        EXPECT_EQ(platform::ARFramework::device().installCount(), c.support == S::NeedsInstall ? 1 : 0);
    }
    EXPECT_TRUE(engine::Log::contains("ARSystemState: Ready"));
}

TEST_F(QuonManagerStartupTest, AnUndeterminedDeviceWaitsForTheFrameworksNextStateThenChecksAgain) {
    makeEngine(engine::RuntimePlatform::Android);
    platform::ARFramework::device().setDeviceSupport(platform::ARDeviceSupport::Undetermined);
    start();
    // The AR check comes before the route steps: while it is undecided no provider is called, yet
    // the run counts as running.
    engine->step(120);
    EXPECT_TRUE(calls->empty());
    EXPECT_TRUE(manager->startupRunning());
    EXPECT_TRUE(engine::Log::contains("ARSystemState: CheckingAvailability"));

    platform::ARFramework::device().setDeviceSupport(platform::ARDeviceSupport::Unsupported);
    ASSERT_TRUE(stepUntilLoaded());
    EXPECT_EQ(QuonManager::mode, CompatMode::Vuforia);
    // One check at start-up that gave no answer, and a second one after the state changed.
    EXPECT_EQ(platform::ARFramework::device().checkCount(), 2);
}

TEST_F(QuonManagerStartupTest, ReinitializeStartsOverInTheSplashSceneOnly) {
    makeEngine();
    engine->scenes().registerBuilder("ZoomableMap", [this](engine::Scene&) { engine->createGameObject("Map"); });
    start();
    ASSERT_TRUE(stepUntilLoaded());
    auto op = engine->scenes().loadAsync("ZoomableMap");
    // The asynchronous load needs a frame before the scene can be found and made active.
    engine->step();
    ASSERT_TRUE(engine->scenes().setActiveScene(engine->scenes().findLoaded("ZoomableMap")));
    calls->clear();
    // With the map active this call must be ignored. The call list was cleared just before, so
    // even one step would show up.
    manager->Reinitialize();
    engine->step(120);
    EXPECT_TRUE(calls->empty());

    engine->scenes().setActiveScene(engine->scenes().rootScene());
    manager->Reinitialize();
    // The first start-up already left loaded at 1, so this waits for the exact count where
    // stepUntilLoaded() would return at once.
    ASSERT_TRUE(engine->stepUntil([this] { return loaded == 2; }, 600));
    EXPECT_EQ(callsOf("online"), ALL_STEPS);
}

TEST_F(QuonManagerStartupTest, ALanguageAppliedOnTheMapRaisesOnPopInsteadOfStartingOver) {
    makeEngine();
    engine->scenes().registerBuilder("ZoomableMap", [this](engine::Scene&) { engine->createGameObject("Map"); });
    start();
    ASSERT_TRUE(stepUntilLoaded());
    engine->scenes().loadAsync("ZoomableMap");
    engine->step();
    engine->scenes().setActiveScene(engine->scenes().findLoaded("ZoomableMap"));
    calls->clear();
    platform::Localization::setLanguageAndCode("English", "en");
    engine->step(120);
    // The counter has run since the scene was built, so a total of 1 also shows that applying
    // Dutch at start-up did not raise OnPop.
    EXPECT_EQ(pops, 1);
    EXPECT_TRUE(calls->empty());
}

// A language applied while the Dutch start-up is still loading: the Dutch run is stopped,
// even though it would have finished after the English one.
TEST_F(QuonManagerStartupTest, ALanguageAppliedDuringStartUpSupersedesTheEarlierRun) {
    makeEngine();
    configure = [this] {
        online->frames = [](const std::string& name) {
            // Slows one step of the Dutch run to 60 frames. The English run takes 1 frame for the
            // same step, so it loads while a surviving Dutch run would still be waiting.
            return name == "getThemesAndTranslations" && platform::Localization::currentLanguageCode() == "nl" ? 60 : 1;
        };
    };
    start();
    ASSERT_TRUE(engine->stepUntil([this] { return called("online:getThemesAndTranslations"); }, 600));
    platform::Localization::setLanguageAndCode("English", "en");
    ASSERT_TRUE(stepUntilLoaded());
    // Longer than the 60-frame wait, so a Dutch run that was not stopped would have time to carry
    // on and load a second time.
    engine->step(200);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(container->serverApp->info_text, "en");
    // One getRoutes call belongs to the English run; the Dutch run was stopped in the step before
    // it and must never get there.
    EXPECT_EQ(std::count(calls->begin(), calls->end(), "online:getRoutes"), 1);
    EXPECT_FALSE(manager->startupRunning());
}

TEST_F(QuonManagerStartupTest, EnablingRestoresTheStoredLoginAndLogoutForgetsIt) {
    makeEngine();
    // What the last run left: the login, the user's routes as the provider stored them in
    // Dutch, and Dutch as the chosen language.
    auto& prefs = engine::Preferences::of(*engine);
    prefs.setString(std::string(AbstractRouteProvider::API_LOGIN), R"({"email":"anna@example.org","userid":41})");
    // The key is built from the access token, the user id and the language. The id 41 must match
    // the userid in the stored login and "nl" the restored language, or the lookup misses and the
    // user comes back without routes.
    prefs.setString(AbstractRouteProvider::formatRequest(AbstractRouteProvider::API_ROUTES_FOR_USER,
                                                         AbstractRouteProvider::accessToken(), 41, "nl"),
                    R"({"routes":[{"id":1003}]})");
    platform::Localization::setLanguageAndCode("Nederlands", "nl");
    platform::Localization::reset();
    configure = [&] {};
    start();
    // No frame is stepped between start() and this check: the login is restored while the manager
    // is being enabled.
    ASSERT_NE(container->u, nullptr);
    EXPECT_EQ(container->u->email, "anna@example.org");
    ASSERT_EQ(container->u->routes.size(), 1u);  // restored before Dutch is applied again
    EXPECT_TRUE(engine::Log::contains("anna@example.org logged in."));

    manager->attemptLogout();
    EXPECT_EQ(container->u, nullptr);
    EXPECT_EQ(prefs.getString(std::string(AbstractRouteProvider::API_LOGIN)), "");
    bool answered = false;
    manager->attemptRestoreLogin([&](bool) { answered = true; });
    EXPECT_FALSE(answered);  // nothing stored: no answer at all
    EXPECT_EQ(container->u, nullptr);
}

TEST_F(QuonManagerStartupTest, LoginsLogAndStoreNeitherThePasswordNorARefusedReply) {
    testsupport::FixtureServer server;
    ASSERT_TRUE(server.start());
    makeEngine();
    // Sends the manager's API requests to the local fixture server. TearDown clears the settings,
    // so the override does not reach other tests.
    engine::Settings::shared().setOverride(AbstractRouteProvider::API_URL_SETTING, server.url("/v2/"));
    start();
    ASSERT_TRUE(stepUntilLoaded());
    // The ampersand would be encoded in a query string, so the checks below search for "hunter2"
    // alone, which is found whether the rest is encoded, cut off or left as it is.
    const std::string secret = "hunter2&secret";
    const std::string loginKey(AbstractRouteProvider::API_LOGIN);
    auto& prefs = engine::Preferences::of(*engine);
    auto logged = [](const std::string& text) {
        for (const auto& entry : engine::Log::captured()) {
            if (entry.message.find(text) != std::string::npos) return true;
        }
        return false;
    };
    struct Outcome {
        std::string failure;
        bool succeeded = false;
    };
    // Makes one attempt against a server with a single scripted reply. The log is cleared first,
    // so logged() afterwards sees this attempt alone. The wait ends on a failure message or a true
    // result; a false result by itself does not end it.
    auto login = [&](testsupport::Reply reply) {
        server.clearRoutes();
        server.route("GET", "/v2/login", std::move(reply));
        engine::Log::clearCaptured();
        Outcome outcome;
        bool failed = false;
        manager->startRoutine(manager->attemptLogin(
            "anna@example.org", secret,
            [&](const std::string& message) {
                failed = true;
                outcome.failure = message;
            },
            [&](bool ok) { outcome.succeeded = ok; }));
        EXPECT_TRUE(engine->runUntil([&] { return failed || outcome.succeeded; }, 10.0));
        return outcome;
    };

    // Refusals whose bodies echo the request, password included.
    const struct {
        int status;
        std::string body;
        std::string failure;
    } refusals[] = {
        {401, R"({"message":"password incorrect","request":"user[password]=hunter2&secret"})", "password incorrect"},
        {500, "login?user[email]=anna@example.org&user[password]=hunter2&secret", "Generic"},
    };
    // The 401 body is JSON with a message, and that message is what the caller is told. The 500
    // body is not JSON, so the caller gets "Generic" and none of the body's text.
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.body);
        const Outcome outcome = login({.status = r.status, .body = r.body});
        EXPECT_EQ(outcome.failure, r.failure);
        EXPECT_FALSE(logged("hunter2"));
        EXPECT_EQ(prefs.getString(loginKey), "");
        EXPECT_EQ(container->u, nullptr);
    }

    // An accepted reply keeps and logs only the user record, not what else it carries.
    const Outcome outcome =
        login({.body = R"({"email":"anna@example.org","userid":41,"password":"hunter2&secret"})",
               .contentType = "application/json"});
    EXPECT_TRUE(outcome.succeeded) << outcome.failure;
    EXPECT_TRUE(engine::Log::contains("User logged in: {", engine::LogLevel::Warning));
    EXPECT_FALSE(logged("hunter2"));
    // The stored login must be usable for a later restore, so it has to hold the user's email,
    // while the password field the reply carried must be gone.
    EXPECT_NE(prefs.getString(loginKey).find("anna@example.org"), std::string::npos);
    EXPECT_EQ(prefs.getString(loginKey).find("hunter2"), std::string::npos);
    ASSERT_NE(container->u, nullptr);
    EXPECT_EQ(container->u->userid, 41);
    // The reloads went into a new record, which the manager and the container now hold.
    EXPECT_EQ(container->serverApp, manager->app);
}

}  // namespace
