/*
 * Runs the project start-up against a sample server and a temporary device folder. ProjectApi's
 * settings are pointed at the server, NetworkingManager::Initialize gets the config and hands back
 * an App through a callback, and the helpers run the engine until the result is there. A test
 * calls startDevice before initialise or run, since both use the manager it creates. Server,
 * config and device folder last for the whole test while startDevice replaces the engine and its
 * components, so a second call acts as an app restart.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "networkingcore/DownloadManager.h"
#include "networkingtoolkit/ApplicationServerConfig.h"
#include "networkingtoolkit/CachingFacade.h"
#include "networkingtoolkit/NetworkingManager.h"
#include "networkingtoolkit/OfflineProjectProvider.h"
#include "networkingtoolkit/OnlineProjectProvider.h"
#include "networkingtoolkit/ProjectApi.h"
#include "networkingtoolkit/ProjectFacade.h"
#include "tests/support/TempDir.h"
#include "tools/sample-server/lib/SampleServer.h"

namespace boottest {

namespace NT = RerivavOveda::NetworkingToolkit;
using NT::Classes::ApplicationServerConfig;
using NT::Facades::CachingFacade;
using NT::JSONObjects::App;
using NT::JSONObjects::Project;
using NT::Managers::NetworkingManager;
using NT::Providers::OfflineProjectProvider;
using NT::Providers::OnlineProjectProvider;
using NT::Providers::ProjectFacade;
using NT::Providers::ProjectProvider;
using RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager;

// What one Initialize reported.
struct Initialised {
    // Separates a start-up that reported failure from one that never reported: success is false in
    // both.
    bool called = false;
    bool success = false;
    std::shared_ptr<App> app;
};

// The sample server's apps/projects API and bucket, and a device with the project
// start-up's objects: the download manager, the facade, both providers and the caching
// facade on one object, as the boot scene has them.
class ProjectBootTest : public ::testing::Test {
protected:
    static constexpr const char* IDENTIFIER = "havenstad-citywalks";

    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Log::clearCaptured();
        server = std::make_unique<sampleserver::SampleServer>(sampleserver::ServerOptions::bundledSample());
        std::string error;
        // Has to come before useServer(true), which asks the running server for its base URLs.
        // Port 0 by convention lets the system pick a free port, so the address is not known
        // earlier.
        ASSERT_TRUE(server->start(0, &error)) << error;
        useServer(true);
        config = std::make_shared<ApplicationServerConfig>();
        config->m_ApplicationIdentifier = IDENTIFIER;
        config->m_ApplicationVersion = 3;
    }
    void TearDown() override {
        engine.reset();
        if (server) server->stop();
        // Settings are shared by the whole process; left in place, these overrides would send
        // later tests to a server that has stopped.
        engine::Settings::shared().clear();
        engine::Log::setEcho(true);
    }

    // Points the settings at the sample server, or at a port where nothing answers.
    void useServer(bool reachable) {
        // API and storage addresses are switched together, so a test cannot end up with one live
        // and the other dead. This is separate from the reachability given to startDevice: a
        // device may report a network while the server does not answer.
        auto& settings = engine::Settings::shared();
        settings.setOverride(NT::Classes::ProjectApi::API_URL_SETTING,
                             reachable ? server->apiBaseUrl() : "http://127.0.0.1:9/api");
        settings.setOverride(NT::Classes::ProjectApi::STORAGE_BASE_SETTING,
                             reachable ? server->storageBaseUrl() : "http://127.0.0.1:9/bucket/");
    }

    // A new engine on the device folder (an app start) with the boot objects.
    void startDevice(engine::NetworkReachability network = engine::NetworkReachability::ViaLocalAreaNetwork,
                     engine::RuntimePlatform platform = engine::RuntimePlatform::Android) {
        // The old engine is destroyed before the new one opens the same device folder. Component
        // pointers a test saved from an earlier call are invalid from here on.
        engine.reset();
        engine = std::make_unique<engine::Engine>(device.path());
        engine->useRealClock(true);
        engine->application().setPlatform(platform);
        engine->application().setInternetReachability(network);
        engine::GameObject* boot = engine->createGameObject("Networking");
        boot->addComponent<DownloadManager>();
        caching = boot->addComponent<CachingFacade>();
        online = boot->addComponent<OnlineProjectProvider>();
        offline = boot->addComponent<OfflineProjectProvider>();
        // Both providers share one caching facade. These links are set before the engine first
        // runs below, so the components have them when their routines start to work.
        online->m_CachingFacade = caching;
        offline->m_CachingFacade = caching;
        auto* facade = boot->addComponent<ProjectFacade>();
        facade->m_OnlineProvider = online;
        facade->m_OfflineProvider = offline;
        manager = boot->addComponent<NetworkingManager>();
        // The slipstream manifest is read while the engine runs, so the wait keeps tests from
        // starting with that read unfinished.
        ASSERT_TRUE(engine->runUntil([&] { return caching->IsSlipstreamManifestLoadDone(); }, 10.0));
    }

    Initialised initialise() {
        Initialised result;
        manager->Initialize(config, nullptr, nullptr, [&](bool success, std::shared_ptr<App> app) {
            result.called = true;
            result.success = success;
            result.app = std::move(app);
        });
        EXPECT_TRUE(engine->runUntil([&] { return result.called; }, 20.0));
        return result;
    }

    // Runs a routine on the manager's object until it ends.
    bool run(engine::Routine routine) {
        bool done = false;
        // The routine and the flag are passed as parameters because those are kept in the
        // coroutine's own frame. Captures would live in the lambda object, a temporary that is
        // gone after this statement while the coroutine is still suspended.
        manager->startRoutine([](engine::Routine r, bool* flag) -> engine::Routine {
            co_await std::move(r);
            *flag = true;
        }(std::move(routine), &done));
        // A timeout is returned as false and not recorded as a failure, so callers have to check
        // the result.
        return engine->runUntil([&] { return done; }, 20.0);
    }

    std::unique_ptr<sampleserver::SampleServer> server;
    testsupport::TempDir device{"boot-device"};
    std::shared_ptr<ApplicationServerConfig> config;
    std::unique_ptr<engine::Engine> engine;
    // The engine owns these components. They are null until startDevice runs, and each call to it
    // sets them anew.
    CachingFacade* caching = nullptr;
    OnlineProjectProvider* online = nullptr;
    OfflineProjectProvider* offline = nullptr;
    NetworkingManager* manager = nullptr;
};

}  // namespace boottest
