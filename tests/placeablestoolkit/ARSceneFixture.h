#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "placeablestoolkit/config/PlaceablesGlobalConfig.h"
#include "placeablestoolkit/setup/ARSceneSetup.h"
#include "platform/ar/ARFramework.h"
#include "platform/ar/ARWorldScript.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TempDir.h"
#include "utilities/GameEventListener.h"

// An AR scene from the set-up helper on a fixed clock of 0.25 s frames, with the
// configuration's events recorded by name in `events`.
class ARSceneFixture : public testing::Test {
protected:
    ARSceneFixture() : engine(device.path()) {
        engine.useFixedClock(0.25);
        engine::Log::clearCaptured();
        config = std::make_shared<RerivavOveda::PlaceablesToolkit::PlaceablesGlobalConfig>();
        config->m_OnTrackingFoundEvent = recorded("tracking-found");
        config->m_OnTrackingLostEvent = recorded("tracking-lost");
        config->m_OnPlanesFoundEvent = recorded("planes-found");
        config->m_OnPlanesLostEvent = recorded("planes-lost");
        config->m_CoachingFailed = recorded("coaching-failed");
        engine.resources().add(std::string(config->k_ConfigObjectName), config);
    }

    // The world the session will play; pictures are read from `scripts`.
    void play(const std::string& json) {
        std::string reason;
        auto script = platform::ARWorldScript::parse(json, scripts.path(), &reason);
        ASSERT_TRUE(script) << reason;
        platform::ARFramework::device().playWorld(std::move(*script));
    }

    void build() { ar = RerivavOveda::PlaceablesToolkit::ARSceneSetup::build(engine); }

    testsupport::TempDir device{"quon-ar-scene"};
    testsupport::TempDir scripts{"quon-ar-scene-scripts"};
    // A test's server outlives the engine, whose connections would otherwise hold its stop.
    std::unique_ptr<testsupport::FixtureServer> server;
    engine::Engine engine;
    std::shared_ptr<RerivavOveda::PlaceablesToolkit::PlaceablesGlobalConfig> config;
    RerivavOveda::PlaceablesToolkit::ARSceneSetup ar;
    std::vector<std::string> events;

private:
    std::shared_ptr<RerivavOveda::PlaceablesToolkit::GameEvent> recorded(const std::string& name) {
        auto event = std::make_shared<RerivavOveda::PlaceablesToolkit::GameEvent>();
        auto batch = engine.beginAwakeBatch();  // the event is set before the listener joins it
        auto* listener = engine.createGameObject(name)
                             ->addComponent<RerivavOveda::Utilities::SOArchitecture::Events::GameEventListener>();
        listener->Event = event;
        listener->Response.addPersistentListener([this, name] { events.push_back(name); });
        return event;
    }
};
