#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/web/WebRequest.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/PartialDownloads.h"
#include "tests/support/TempDir.h"

// An engine on a real, paced clock and a fixture server serving a folder of its own.
class WebTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        engine = std::make_unique<engine::Engine>(device.path());
        engine->useRealClock(true);
    }
    void TearDown() override {
        engine.reset();
        server.stop();
    }

    // Runs frames until the request is done; false after the time ran out.
    bool finish(const engine::WebRequest& request, double seconds = 20.0) {
        return engine->runUntil([&] { return request.isDone(); }, seconds);
    }
    // No download is under way or left behind in the device's temporary folder.
    bool noPartialDownloads() const { return testsupport::PartialDownloads::of(device.path()).empty(); }
    std::shared_ptr<engine::WebRequest> fetch(const std::string& pathOrUrl) {
        auto request = engine::WebRequest::get(pathOrUrl.front() == '/' ? server.url(pathOrUrl) : pathOrUrl);
        request->send();
        EXPECT_TRUE(finish(*request)) << pathOrUrl;
        return request;
    }

    testsupport::TempDir device{"quon-web-device"};
    testsupport::TempDir served{"quon-web-served"};
    testsupport::FixtureServer server{served.path()};
    std::unique_ptr<engine::Engine> engine;
};
