/*
 * Gives tests a running engine that holds a download manager and the online provider, and a run()
 * that drives one operation until it ends or its time is up. SetUp() doesn't choose a server, so a
 * test has to call useBaseUrl() before it starts a request.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "app/route/providers/OnlineRouteProvider.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/culture/Culture.h"
#include "engine/prefs/Preferences.h"
#include "engine/settings/Settings.h"
#include "networkingcore/DownloadManager.h"
#include "platform/l10n/Localization.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TempDir.h"

// An engine on a paced real clock with a download manager and the online provider on one
// object, talking to a route server at baseUrl() (set as the provider's setting).
class OnlineProviderFixture : public ::testing::Test {
protected:
    static constexpr const char* TOKEN = "0123456789abcdef0123456789abcdef";

    void SetUp() override {
        engine::Settings::shared().clear();
        engine::Settings::shared().setOverride("route.access_token", TOKEN);
        engine::Culture::setCurrent("");
        platform::Localization::reset();
        platform::Localization::setLanguageAndCode("Nederlands", "nl");
        engine::Log::clearCaptured();
        engine = std::make_unique<engine::Engine>(device.path());
        // Replies arrive in real time, so the engine can't use a fixed clock here.
        engine->useRealClock(true);
        auto* object = engine->createGameObject("RouteProviders");
        manager = object->addComponent<RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager>();
        provider = object->addComponent<OnlineRouteProvider>();
        // Connected before the first step, so the provider has its manager by the time it gets a
        // frame.
        provider->m_DownloadManager = manager;
        engine->step();
    }
    // The engine is destroyed before the shared settings and language it ran with are reset.
    void TearDown() override {
        engine.reset();
        engine::Settings::shared().clear();
        engine::Culture::setCurrent("");
        platform::Localization::reset();
    }

    void useBaseUrl(const std::string& baseUrl) { engine::Settings::shared().setOverride("route.api_url", baseUrl); }

    // Runs the operation's routine on the provider until it ends; false when it took too long.
    bool run(engine::Routine routine, double seconds = 20.0) {
        // Set by finish() once the routine has completed, so true means that it ended within the
        // given seconds.
        bool done = false;
        provider->startRoutine(finish(std::move(routine), done));
        return engine->runUntil([&] { return done; }, seconds);
    }

    engine::Preferences& prefs() { return engine::Preferences::current(); }

    testsupport::TempDir device{"quon-online-provider"};
    std::unique_ptr<engine::Engine> engine;
    RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager* manager = nullptr;
    OnlineRouteProvider* provider = nullptr;

private:
    // Holds the routine by value while awaiting it. The flag is the caller's and must outlive this
    // coroutine.
    static engine::Routine finish(engine::Routine routine, bool& done) {
        co_await std::move(routine);
        done = true;
    }
};
