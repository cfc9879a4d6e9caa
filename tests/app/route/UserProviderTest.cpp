// Accounts against the sample route server, started as its own process on a free port with
// a fresh accounts file: login and its failures, registration (also the social form),
// password reset, logout and restore. Passwords must arrive intact and never reach the log
// or the store.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "app/route/records/AppHolder.h"
#include "app/route/providers/OnlineRouteProvider.h"
#include "app/route/accounts/OnlineUserProvider.h"
#include "app/route/records/RouteHolder.h"
#include "app/route/providers/RouteProviderFactory.h"
#include "app/route/records/User.h"
#include "app/route/accounts/UserProviderFactory.h"
#include "app/shared/GameEventListener.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Uri.h"
#include "engine/json/JsonUtility.h"
#include "engine/prefs/Preferences.h"
#include "engine/settings/Settings.h"
#include "networkingcore/DownloadManager.h"
#include "platform/l10n/LanguageSourceComponent.h"
#include "platform/l10n/Localization.h"
#include "tests/support/TempDir.h"

namespace {

using RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager;

constexpr const char* kBundleId = "com.havenstad.citywalks";
// The sample account of sample/app.json; its password holds "&" and "=".
constexpr const char* kDemoEmail = "demo@havenstad.example";
constexpr const char* kDemoPassword = "Haven&Kade=2027";

// bin/quon-sample-server on port 0 with its own accounts file; stopped with the object,
// and by itself when the test process dies.
class SampleServerProcess {
public:
    // Blocks until the server prints its first line or its output ends, so once the constructor
    // returns the address is known or the start has failed. Every failure (no pipe, no fork, no
    // binary, an unexpected line) leaves routeUrl_ empty, and SetUp turns that into a failed test.
    explicit SampleServerProcess(const std::filesystem::path& db) {
        const std::string binary = std::string(QUON_BINARY_DIR) + "/bin/quon-sample-server";
        std::vector<std::string> args = {binary, "--port", "0", "--db", db.string(), "--quiet"};
        // execv wants an array of mutable pointers closed by a null one. They point into the
        // strings of args, so args must not change from here on. Both are built before the fork,
        // which leaves the child nothing to allocate between fork and execv.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) return;
        // Read before the fork, so the child can tell whether its parent is still the test
        // process.
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            // A parent that died before the prctl call sends no signal any more. The child would
            // then have another parent, so it ends here instead of running on alone.
            if (getppid() != parent) _exit(1);
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execv(binary.c_str(), argv.data());
            // Reached only when execv failed. _exit skips the exit handlers and the stdio buffers
            // copied from the test process; the parent sees the end of the pipe and gets an empty
            // line.
            _exit(127);
        }
        // With its own write end still open, the parent would never see the end of the pipe, and
        // the read below would hang if the server died without printing a line.
        close(out[1]);
        std::string line;
        // One byte at a time, so reading stops exactly at the newline. A read that returns 0 or -1
        // also ends the loop and leaves what has arrived so far.
        for (char c = 0; read(out[0], &c, 1) == 1 && c != '\n';) line.push_back(c);
        close(out[0]);
        std::smatch match;
        if (std::regex_search(line, match, std::regex(R"(route (http://127\.0\.0\.1:(\d+)/v2/))"))) {
            routeUrl_ = match[1];
            port_ = std::stoi(match[2]);
        }
    }
    ~SampleServerProcess() {
        // pid_ is still -1 when the pipe or the fork failed, and kill with -1 would signal every
        // process this user may signal.
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        // Reaps the child and waits until it has really ended, so the accounts file is no longer
        // in use when the suite lets go of its directory.
        waitpid(pid_, &status, 0);
    }
    // A copy would signal and reap the same process a second time.
    SampleServerProcess(const SampleServerProcess&) = delete;
    SampleServerProcess& operator=(const SampleServerProcess&) = delete;

    const std::string& routeUrl() const { return routeUrl_; }
    // A GET sent exactly as given (path and query below the server).
    httplib::Result get(const std::string& pathAndQuery) const {
        httplib::Client client("127.0.0.1", port_);
        // Callers pass text that is already percent-encoded, such as "n%26w%3Dpass%20word"; the
        // client must not encode it again.
        client.set_url_encode(false);
        return client.Get(pathAndQuery.c_str());
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string routeUrl_;
};

// What the two login callbacks reported, kept as lists rather than flags so that a repeated report
// shows: a second success gives {true, true} and fails the comparison with {true}.
struct LoginOutcome {
    std::vector<std::string> failures;
    std::vector<bool> successes;
    bool done() const { return !failures.empty() || !successes.empty(); }
};

// The server and its accounts file are shared by the whole suite, while the engine, container and
// device folder are new for each test. Accounts registered by one test therefore stay on the
// server for the later ones, so a test that registers needs addresses no other test uses.
class UserProviderTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The directory comes first because the server's accounts file lies in it;
        // TearDownTestSuite goes the other way round.
        accountsDir() = std::make_unique<testsupport::TempDir>("quon-accounts");
        server() = std::make_unique<SampleServerProcess>(accountsDir()->path() / "accounts.db");
    }
    static void TearDownTestSuite() {
        server().reset();
        accountsDir().reset();
    }
    // Returns a reference to a local static, so the suite set-up can fill it and the tear-down can
    // empty it without a separate definition of a static member.
    static std::unique_ptr<SampleServerProcess>& server() {
        static std::unique_ptr<SampleServerProcess> instance;
        return instance;
    }
    static std::unique_ptr<testsupport::TempDir>& accountsDir() {
        static std::unique_ptr<testsupport::TempDir> instance;
        return instance;
    }

    void SetUp() override {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // against an empty address.
        ASSERT_FALSE(server()->routeUrl().empty()) << "the sample server did not start";
        engine::Settings::shared().clear();
        engine::Settings::shared().setOverride(AbstractRouteProvider::API_URL_SETTING, server()->routeUrl());
        platform::Localization::reset();
        platform::Localization::setLanguageAndCode("Nederlands", "nl");
        // expectNowhere and the log expectations then look only at lines of this test.
        engine::Log::clearCaptured();
        running = std::make_unique<engine::Engine>(device.path());
        // Answers come from another process, so the waits in run and login have to last in real
        // time.
        running->useRealClock(true);
        buildScene();
        running->step();
        fetchApp();
    }

    // The scene's objects, every field set before any of them wakes.
    void buildScene() {
        engine::Engine::AwakeBatch batch(*running);
        auto* providers = running->createGameObject("Providers");
        auto* manager = providers->addComponent<DownloadManager>();
        routes = providers->addComponent<OnlineRouteProvider>();
        routes->m_DownloadManager = manager;
        languages = providers->addComponent<platform::LanguageSourceComponent>();
        users = providers->addComponent<OnlineUserProvider>();
        users->container = container;
        users->m_LanguageSource = languages;
        users->m_DefaultTranslation = R"({"treasure_found": "Gevonden"})";
        // The provider and the listener below share this one event object, so events records what
        // any other follower of the login event would hear.
        users->LoggedInEvent = loggedIn;
        auto* listener = providers->addComponent<Generics::Events::GameEventListener>();
        listener->Event = loggedIn;
        listener->BoolResponse.addListener([this](bool b) { events.push_back(b); });
        auto* factories = running->createGameObject("Factories");
        auto* routeFactory = factories->addComponent<RouteProviderFactory>();
        // Both slots get the online provider, so the factory hands out the same one whichever slot
        // it picks.
        routeFactory->_onlineRouteProvider = routes;
        routeFactory->_offlineRouteProvider = routes;
        factories->addComponent<UserProviderFactory>()->_onlineUserProvider = users;
    }

    // The app record, as the start-up fetches it.
    void fetchApp() {
        bool fetched = false;
        run(routes->getApp(kBundleId, [&](bool ok, std::shared_ptr<AppHolder> holder) {
            // A failed assertion in here leaves only the callback. fetched then stays false, and
            // the check after run stops fetchApp itself, also when the callback never came.
            ASSERT_TRUE(ok);
            auto app = std::make_shared<QuonApp>(holder->app);
            // The holder keeps these lists beside the app record, so the copy of the record has to
            // be given them separately.
            app->optional_features = holder->optional_features;
            app->app_languages = holder->app_languages;
            container->serverApp = app;
            fetched = true;
        }));
        ASSERT_TRUE(fetched);
    }
    void TearDown() override {
        // The engine goes first, then the process-wide settings and language are put back so that
        // nothing carries over into the next test.
        running.reset();
        engine::Settings::shared().clear();
        platform::Localization::reset();
    }

    // Goes through the factory of the scene, so buildScene must have run on the current engine.
    IUserProvider& provider() { return *UserProviderFactory::Instance->Provider(); }

    // Steps the engine until the routine has ended, for at most 30 seconds. The assertion returns
    // only from this method, so callers must still check what their own callbacks received.
    void run(engine::Routine routine) {
        bool done = false;
        users->startRoutine(finish(std::move(routine), done));
        ASSERT_TRUE(running->runUntil([&] { return done; }, 30.0));
    }
    // A login to its end, the user-route fetch that follows included.
    LoginOutcome login(const std::string& email, const std::string& password) {
        LoginOutcome outcome;
        bool ended = false;
        users->startRoutine(finish(provider().attemptLogin(
                                       email, password, [&](const std::string& m) { outcome.failures.push_back(m); },
                                       [&](bool b) { outcome.successes.push_back(b); }),
                                   ended));
        // Waits for both the end of the routine and a report. A login that ends without calling
        // either callback uses up the 30 seconds and comes back with both lists empty, which fails
        // the callers' comparisons.
        running->runUntil([&] { return ended && outcome.done(); }, 30.0);
        running->step(3);  // nothing more may arrive
        return outcome;
    }
    // The result is empty when the success callback was not called. The default confirmation
    // "\x01" stands for "same as the password", which leaves every ordinary text, the empty one
    // included, free to be passed as a wrong confirmation.
    std::optional<User> registerAccount(const std::string& email, const std::string& password, bool social,
                                        std::vector<std::string>* failures = nullptr,
                                        const std::string& confirmation = "\x01") {
        std::optional<User> registered;
        run(provider().attemptRegistration(
            email, password, confirmation == "\x01" ? password : confirmation, social,
            [&](const std::string& m) {
                if (failures) failures->push_back(m);
            },
            [&](const User& u) { registered = u; }));
        return registered;
    }
    // A new account that owns route 1003, logged in; nothing when a step failed.
    std::optional<User> ownerOfTheLogin(const std::string& email, const std::string& password) {
        auto user = registerAccount(email, password, false);
        if (!user) return std::nullopt;
        // The route is acquired directly on the server, before the login, because the login
        // fetches the user's routes. The other way round the container would hold a user without
        // routes, and the size check below would fail.
        auto acquired = server()->get("/v2/" + AbstractRouteProvider::formatRequest(
                                                  AbstractRouteProvider::API_AQUIRE_ROUTE,
                                                  AbstractRouteProvider::accessToken(), container->serverApp->id,
                                                  user->userid, 1003));
        if (!acquired || acquired->status != 200) return std::nullopt;
        if (login(email, password).successes != std::vector<bool>{true}) return std::nullopt;
        if (!container->u || container->u->routes.size() != 1u) return std::nullopt;
        return user;
    }
    std::string storedLogin() { return engine::Preferences::current().getString(std::string(AbstractUserProvider::STORED_LOGIN_KEY)); }
    // No log line and no stored value holds the secret, plain or encoded.
    void expectNowhere(const std::string& secret) {
        // A password sent in a request address would show up encoded in a logged address:
        // "Haven&Kade=2027" becomes "Haven%26Kade%3D2027", which a search for the plain text alone
        // would miss.
        const std::string escaped = engine::Uri::escapeDataString(secret);
        for (const auto& line : engine::Log::captured()) {
            EXPECT_EQ(line.message.find(secret), std::string::npos) << line.message;
            EXPECT_EQ(line.message.find(escaped), std::string::npos) << line.message;
        }
        EXPECT_EQ(storedLogin().find(secret), std::string::npos);
    }

    // Takes the routine by value, so the coroutine owns it until it ends. done is only a reference
    // and has to outlive the wait.
    static engine::Routine finish(engine::Routine routine, bool& done) {
        co_await std::move(routine);
        done = true;
    }

    // Declared before running, so the folder outlives the engine that uses it. It also outlives a
    // replaced engine, which is how a test can play a restart on the same device.
    testsupport::TempDir device{"quon-users"};
    std::unique_ptr<engine::Engine> running;
    std::shared_ptr<QuonContainer> container = std::make_shared<QuonContainer>();
    std::shared_ptr<Generics::Events::GameEvent> loggedIn = std::make_shared<Generics::Events::GameEvent>();
    std::vector<bool> events;
    // These three point into the scene of running. They are stale once running is reset, until
    // buildScene sets them again.
    OnlineRouteProvider* routes = nullptr;
    platform::LanguageSourceComponent* languages = nullptr;
    OnlineUserProvider* users = nullptr;
};

TEST_F(UserProviderTest, LoginStoresTheUserReloadsTheAppAndFetchesTheUsersRoutes) {
    // Routes on show before the login, as the start-up leaves them.
    bool loaded = false;
    run(routes->getThemesAndTranslations(*container->serverApp, languages->source(), "{}", {}, nullptr));
    run(routes->getRoutes(*container->serverApp, [&](bool ok, bool) { loaded = ok; }, nullptr));
    ASSERT_TRUE(loaded);
    const auto shown = container->getAllRoutes();
    ASSERT_FALSE(shown.empty());
    // Holding the old record keeps its address in use, so the later comparison of pointers really
    // proves a new record.
    const auto before = container->serverApp;

    auto outcome = login(kDemoEmail, kDemoPassword);  // "&" and "=" must reach the server intact

    // The message is evaluated only when the expectation fails, which is exactly when the list has
    // a first element.
    EXPECT_TRUE(outcome.failures.empty()) << outcome.failures.front();
    EXPECT_EQ(outcome.successes, std::vector<bool>{true});
    EXPECT_EQ(events, std::vector<bool>{true});
    ASSERT_TRUE(container->u);
    EXPECT_EQ(container->u->email, kDemoEmail);
    EXPECT_NE(container->u->userid, 0);
    EXPECT_NE(container->serverApp, before);  // a reloaded record, themes and routes included
    ASSERT_FALSE(container->serverApp->themes.empty());
    EXPECT_EQ(container->getAllRoutes().size(), shown.size());
    EXPECT_EQ(shown.front()->id, container->getAllRoutes().front()->id);  // what was on show is still there
    EXPECT_NE(languages->source().findTerm("treasure_found"), nullptr);  // translations into the scene's source
    EXPECT_TRUE(engine::Log::contains("User routes fetched: 0", engine::LogLevel::Warning));

    auto stored = engine::JsonUtility::FromJson<User>(storedLogin());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->userid, container->u->userid);
    // The user is written to the log as a whole, which makes this the line where a password could
    // slip out; expectNowhere below covers it.
    EXPECT_TRUE(engine::Log::contains("User logged in: {", engine::LogLevel::Warning));
    expectNowhere(kDemoPassword);
}

TEST_F(UserProviderTest, TheReloadAfterALoginKeepsTheStartingPointsAndTheSelection) {
    // The start-up's themes, routes and starting points, and the container filled.
    auto started = container->serverApp;
    // A reference into the shared record, so the three fetches below fill the very object that is
    // then handed to the container.
    QuonApp& app = *started;
    std::vector<bool> loaded;
    auto record = [&](bool ok, bool) { loaded.push_back(ok); };
    run(routes->getThemesAndTranslations(app, languages->source(), "{}", record, nullptr));
    run(routes->getRoutes(app, record, nullptr));
    run(routes->getStartingPoints(app, record));
    ASSERT_EQ(loaded, std::vector<bool>(3, true));
    container->fromQuonApp(started);
    const auto selection = container->getRoutesObservable();
    int changes = 0;
    // The listener hangs on the collection taken before the login. The final count is above zero
    // only if the container changes this same collection, which a replacement by a new one would
    // not do.
    selection->CollectionChanged.addListener([&](const auto&) { ++changes; });
    const std::size_t all = container->getAllRoutes().size();
    ASSERT_EQ(selection->Count(), all);
    // Copies ids and coordinates out as values, because the reload makes a new record and
    // comparing pointers would say nothing about the content.
    auto pins = [&] {
        std::vector<std::tuple<int, float, float>> out;
        for (const auto& sp : container->getAllStartingPoints()) out.emplace_back(sp->id, sp->latitude, sp->longitude);
        return out;
    };
    const auto before = pins();
    ASSERT_EQ(before.size(), 4u);  // 501 (1001 and 1002), 502, 503 (2002 and 2003), 2001's first POI
    const auto centre = container->getCenterPoint();

    ASSERT_EQ(login(kDemoEmail, kDemoPassword).successes, std::vector<bool>{true});
    EXPECT_NE(container->serverApp, started);  // a reloaded record
    EXPECT_EQ(pins(), before);
    EXPECT_FLOAT_EQ(container->getCenterPoint().x, centre.x);
    EXPECT_FLOAT_EQ(container->getCenterPoint().y, centre.y);

    // The selection on show follows into the reloaded record: each route once.
    container->SetSelectedTheme("all_routes");
    const auto now = container->getAllRoutes();
    EXPECT_EQ(container->getRoutesObservable()->Count(), all);
    // Compares pointers, not ids: a route left over from the old record would have a matching id
    // but would not be found in the new list.
    for (const auto& r : container->getRoutesObservable()->Items()) {
        EXPECT_TRUE(std::find(now.begin(), now.end(), r) != now.end()) << r->id;
    }
    EXPECT_GE(changes, 1);  // the screens following the collection saw the change
}

TEST_F(UserProviderTest, RefusedLoginsReportTheServersMessageAndStoreNothing) {
    const struct {
        const char* email;
        const char* password;
        const char* message;
    } cases[] = {
        {kDemoEmail, "Haven&Kade=2028", "password incorrect"},
        {kDemoEmail, "Haven", "password incorrect"},  // what an unencoded "&" would leave of the password
        {"nobody@havenstad.example", "whatever", "user not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The cases share one fixture, so the false from the case before has to go first.
        events.clear();
        auto outcome = login(c.email, c.password);
        EXPECT_EQ(outcome.failures, std::vector<std::string>{c.message});
        EXPECT_TRUE(outcome.successes.empty());
        EXPECT_EQ(events, std::vector<bool>{false});
        EXPECT_FALSE(container->u);
        EXPECT_EQ(storedLogin(), "");
        // The search minds upper and lower case, so "Haven" does not match the "havenstad" of the
        // addresses, but a log line with "Havenstad" would fail the second case.
        expectNowhere(c.password);
    }
}

TEST_F(UserProviderTest, LoginWithoutAServerIsAConnectivityFailure) {
    // Set after SetUp has fetched the app, so only the login meets the dead address. Nothing is
    // expected to listen on port 1, so the connection is refused at once rather than timing out.
    engine::Settings::shared().setOverride(AbstractRouteProvider::API_URL_SETTING, "http://127.0.0.1:1/v2/");
    auto outcome = login(kDemoEmail, kDemoPassword);
    EXPECT_EQ(outcome.failures, std::vector<std::string>{"connectivity"});
    EXPECT_EQ(events, std::vector<bool>{false});
    expectNowhere(kDemoPassword);
}

TEST_F(UserProviderTest, AFailedReloadKeepsTheStoredLogin) {
    users->m_LanguageSource = nullptr;  // the themes cannot be loaded again
    auto outcome = login(kDemoEmail, kDemoPassword);
    EXPECT_EQ(outcome.failures, std::vector<std::string>{"Error loading themes"});
    // Unlike a refused login, which raises the event with false, a login that was accepted but
    // could not reload raises nothing at all.
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(container->u);
    EXPECT_NE(storedLogin(), "");  // restored at the next start

    bool restored = false;
    // The restore answers before it returns and succeeds although the language source is still
    // missing, so it does not depend on the reload that failed.
    provider().attemptRestoreLogin([&](bool ok) { restored = ok; });
    EXPECT_TRUE(restored);
    ASSERT_TRUE(container->u);
    EXPECT_EQ(container->u->email, kDemoEmail);
}

TEST_F(UserProviderTest, RegistrationAndItsRefusals) {
    const std::string password = "n&w=pass word";
    std::vector<std::string> failures;
    auto user = registerAccount("new@havenstad.example", password, false, &failures);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->email, "new@havenstad.example");
    EXPECT_NE(user->userid, 0);
    EXPECT_TRUE(failures.empty());
    // The server got the password as typed: a correctly encoded login of its own succeeds.
    auto direct = server()->get("/v2/" + AbstractRouteProvider::formatRequest(
                                             AbstractRouteProvider::API_LOGIN, "new%40havenstad.example",
                                             "n%26w%3Dpass%20word", container->serverApp->id,
                                             AbstractRouteProvider::accessToken()));
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->status, 200);

    // Each case breaks one rule only: the first relies on the account registered above and
    // confirms correctly, the second uses a free address, the third again confirms correctly.
    const struct {
        const char* email;
        const char* confirmation;
        const char* message;
    } refusals[] = {
        {"new@havenstad.example", "n&w=pass word", "email has already been taken"},
        {"other@havenstad.example", "n&w=pass", "password confirmation doesn't match"},
        {"not-an-address", "n&w=pass word", "email is invalid"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.message);
        failures.clear();
        EXPECT_FALSE(registerAccount(r.email, password, false, &failures, r.confirmation));
        EXPECT_EQ(failures, std::vector<std::string>{r.message});
    }
    expectNowhere(password);
}

TEST_F(UserProviderTest, SocialRegistrationOfAnExistingAccountSucceedsWithAnEmptyUser) {
    // The social id takes the place of the password, and its "&" and "=" check that this form is
    // encoded too.
    const std::string socialId = "10219876543210&x=1";
    auto first = registerAccount("social@havenstad.example", socialId, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->email, "social@havenstad.example");

    std::vector<std::string> failures;
    auto again = registerAccount("social@havenstad.example", socialId, true, &failures);  // status 400
    // The refusal counts as success here, but the callback gets a blank user, so callers cannot
    // take the id or address from it.
    ASSERT_TRUE(again);
    EXPECT_EQ(again->email, "");
    EXPECT_EQ(again->userid, 0);
    EXPECT_TRUE(failures.empty());

    // Any other failure of the social form reports nothing.
    EXPECT_FALSE(registerAccount("not-an-address", socialId, true, &failures));
    EXPECT_TRUE(failures.empty());

    // The login screen then logs in with the same id.
    EXPECT_EQ(login("social@havenstad.example", socialId).successes, std::vector<bool>{true});
    expectNowhere(socialId);
}

TEST_F(UserProviderTest, PasswordReset) {
    std::vector<bool> results;
    run(provider().attemptPasswordReset(kDemoEmail, [&](bool ok) { results.push_back(ok); }));
    run(provider().attemptPasswordReset("nobody@havenstad.example", [&](bool ok) { results.push_back(ok); }));
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
}

TEST_F(UserProviderTest, ARestartRestoresTheLoginWithTheUsersRoutes) {
    platform::Localization::setLanguageAndCode("Nederlands", "nl");  // chosen while the app runs
    ASSERT_TRUE(ownerOfTheLogin("owner@havenstad.example", "0wn=er"));

    // The next start: a new process on the same device restores the login before the app
    // applies any language.
    running.reset();
    platform::Localization::reset();
    // An empty container, set before buildScene hands it to the provider, so the user found below
    // can come only from the device. fetchApp is not called again: the restore has to work without
    // an app record.
    container = std::make_shared<QuonContainer>();
    running = std::make_unique<engine::Engine>(device.path());
    buildScene();
    running->step();
    // The routes were stored while the language was "nl". With no language set, the restore must
    // still find them.
    ASSERT_EQ(platform::Localization::currentLanguageCode(), "");
    std::vector<bool> results;
    provider().attemptRestoreLogin([&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(results, std::vector<bool>{true});
    ASSERT_TRUE(container->u);
    ASSERT_EQ(container->u->routes.size(), 1u);
    EXPECT_EQ(container->u->routes.front().id, 1003);
}

TEST_F(UserProviderTest, LogoutAndRestoreAlsoAfterALanguageChange) {
    // An account that owns a route, so that the stored user routes show.
    auto user = ownerOfTheLogin("walker@havenstad.example", "w&lk=1");
    ASSERT_TRUE(user);

    const struct {
        const char* language;
        const char* code;
        // The login ran in Dutch, so its one route is found under "nl" and none under "en"; the
        // restore itself succeeds in both.
        std::size_t routes;
    } restores[] = {{"Nederlands", "nl", 1}, {"English", "en", 0}};  // the routes are stored per language
    for (const auto& r : restores) {
        SCOPED_TRACE(r.code);
        platform::Localization::setLanguageAndCode(r.language, r.code);
        // Takes the user out of the container but leaves the stored login in place, which
        // attemptLogout would remove.
        container->setUser(nullptr);
        events.clear();
        std::vector<bool> results;
        provider().attemptRestoreLogin([&](bool ok) { results.push_back(ok); });
        EXPECT_EQ(results, std::vector<bool>{true});
        EXPECT_EQ(events, std::vector<bool>{true});
        ASSERT_TRUE(container->u);
        EXPECT_EQ(container->u->email, "walker@havenstad.example");
        EXPECT_EQ(container->u->routes.size(), r.routes);
    }

    platform::Localization::setLanguageAndCode("Nederlands", "nl");
    provider().attemptLogout();
    EXPECT_FALSE(container->u);
    EXPECT_EQ(storedLogin(), "");
    // The logout forgets who was logged in but keeps the routes stored under the user's id.
    EXPECT_TRUE(engine::Preferences::current().hasKey(AbstractUserProvider::storedUserRoutesKey(user->userid)));
    events.clear();
    std::vector<bool> results;
    provider().attemptRestoreLogin([&](bool ok) { results.push_back(ok); });
    // With no stored login the restore answers false and, unlike a refused login, does not raise
    // the event.
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(container->u);
    expectNowhere("w&lk=1");
}

}  // namespace
