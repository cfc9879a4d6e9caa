#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/route/records/RecordFiles.h"
#include "app/scenes/RootScene.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/media/Texture.h"
#include "tests/support/TempDir.h"

// A screen's scene on an engine of its own (fixed clock) with the container the root scene
// would share, without the rest of the root scene.
class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::clearCaptured();
        running = std::make_unique<engine::Engine>(device.path());
        running->useFixedClock();
        running->resources().add(std::string(RootScene::CONTAINER), container);
    }
    void TearDown() override { running.reset(); }

    // Builds the scene through its registered builder and lets it start.
    template <class SceneType>
    void open() {
        SceneType::registerWith(running->scenes());
        auto loading = running->scenes().loadAsync(std::string(SceneType::NAME));
        ASSERT_TRUE(running->stepUntil([&] { return loading->isDone(); }, 10));
        running->step(2);
    }
    engine::GameObject* object(const std::string& name) const {
        for (engine::GameObject* go : running->allObjects()) {
            if (go->name() == name && !go->isPendingDestroy()) return go;
        }
        return nullptr;
    }
    // A picture at the local file of url, as the start-up's image download leaves it.
    void downloaded(const std::string& url, int width = 4, int height = 2) {
        const std::filesystem::path file = RecordFiles::localFile(url);
        ASSERT_FALSE(file.empty()) << url;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << engine::Texture(width, height).encodeToPNG();
    }

    testsupport::TempDir device{"quon-screens"};
    std::unique_ptr<engine::Engine> running;
    std::shared_ptr<QuonContainer> container = std::make_shared<QuonContainer>(std::string(RootScene::CONTAINER));
};
