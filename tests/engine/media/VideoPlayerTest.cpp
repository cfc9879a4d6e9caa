/*
 * Checks video preparation, playback, looping and errors, and render textures as camera targets.
 * The fixture steps an engine by 0.25 s at a time and writes each player event into a list of
 * strings, so a test can check which events came, in what order and on which frame. Calls on the
 * player only make requests: results and errors arrive in a later engine step, so the tests first
 * check that nothing has happened yet.
 */
#include "engine/media/VideoPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/media/RenderTexture.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Screen.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestVideo.h"

namespace {

using engine::VideoPlayer;

struct VideoPlayerFixture : ::testing::Test {
    // Must stay above the engine, which is built from its path. Members are destroyed in reverse
    // order, so the folder outlives the engine.
    testsupport::TempDir dir{"quon-video"};
    engine::Engine engine{dir.path()};
    // Set in SetUp from the engine's object. The fixture never deletes it.
    VideoPlayer* player = nullptr;
    std::vector<std::string> seen;

    void SetUp() override {
        engine.useFixedClock(0.25);
        engine.step();
        player = engine.createGameObject("screen")->addComponent<VideoPlayer>();
        player->prepareCompleted.addListener([this](VideoPlayer*) { seen.push_back("prepared"); });
        // Records the time the player reports while the event runs. std::to_string prints six
        // decimals, hence texts such as "loop 1.000000".
        player->loopPointReached.addListener([this](VideoPlayer* p) { seen.push_back("loop " + std::to_string(p->time())); });
        player->errorReceived.addListener([this](VideoPlayer*, const std::string& e) { seen.push_back("error " + e); });
    }
    // One second at 8 fps, 32 x 18.
    std::string clip(const std::string& name = "clip.avi") {
        return dir.write(name, testsupport::TestVideo::avi(32, 18, 8, 8)).string();
    }
};

TEST_F(VideoPlayerFixture, PreparesOnALaterFrameFromTheContainer) {
    player->setUrl(clip());
    player->prepare();
    EXPECT_FALSE(player->isPrepared());
    EXPECT_TRUE(seen.empty());
    engine.step();
    ASSERT_TRUE(player->isPrepared());
    EXPECT_EQ(seen, std::vector<std::string>{"prepared"});
    EXPECT_DOUBLE_EQ(player->length(), 1.0);
    EXPECT_EQ(player->width(), 32);
    EXPECT_EQ(player->height(), 18);
    EXPECT_FALSE(player->isPlaying());
    // Without play() the clock moves on but the video doesn't, and no second "prepared" arrives.
    engine.step(3);
    EXPECT_EQ(player->time(), 0.0);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(VideoPlayerFixture, PlaysOnTheEngineClockAndStopsOrLoopsAtTheEnd) {
    for (bool looping : {false, true}) {
        SCOPED_TRACE(looping);
        // Both rounds use the same player, so events of the first must not count in the second.
        seen.clear();
        player->setUrl(clip(looping ? "loop.avi" : "once.avi"));
        player->setLooping(looping);
        player->play();  // prepares first
        engine.step();
        ASSERT_TRUE(player->isPlaying());
        // The first step prepares and starts the clip without advancing it. The next three bring
        // it to 0.75.
        EXPECT_EQ(player->time(), 0.0);
        engine.step(3);
        EXPECT_DOUBLE_EQ(player->time(), 0.75);
        player->pause();
        engine.step(2);
        EXPECT_TRUE(player->isPaused());
        EXPECT_DOUBLE_EQ(player->time(), 0.75);
        player->play();
        engine.step();  // 1.0 s: the end
        engine.step();
        if (looping) {
            // When looping, the time has already gone back to 0 when listeners hear of the end,
            // and the extra step then gives 0.25. Without looping they still see 1.0.
            EXPECT_EQ(seen, (std::vector<std::string>{"prepared", "loop 0.000000"}));
            EXPECT_TRUE(player->isPlaying());
            EXPECT_DOUBLE_EQ(player->time(), 0.25);
        } else {
            EXPECT_EQ(seen, (std::vector<std::string>{"prepared", "loop 1.000000"}));
            EXPECT_FALSE(player->isPlaying());
        }
        player->stop();
        // stop() also drops the preparation, so the next round has to prepare again.
        EXPECT_FALSE(player->isPrepared());
        EXPECT_EQ(player->time(), 0.0);
    }
}

TEST_F(VideoPlayerFixture, BadSourcesAreErrorsOnALaterFrame) {
    const std::string text = dir.write("notes.avi", "this is no video").string();
    // A RIFF header of type AVI and nothing more. The length of 12 keeps the NUL bytes inside the
    // literal.
    const std::string audioOnly = dir.write("empty.avi", std::string("RIFF\x04\0\0\0AVI ", 12)).string();
    struct Case {
        // The reason is matched as the start of the text after "error ", so an empty one accepts
        // whatever message comes.
        std::string url, reason;
    } cases[] = {
        {(dir / "missing.avi").string(), "cannot open"},
        {text, "cannot open"},
        {audioOnly, ""},
        {"https://example.invalid/clip.mp4", "not a local video file"},
        {"", "no video URL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        seen.clear();
        player->setUrl(c.url);
        player->play();
        // Even a URL that can be refused at once isn't reported from inside play().
        EXPECT_TRUE(seen.empty());
        engine.step();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].rfind("error " + c.reason, 0), 0u) << seen[0];
        EXPECT_FALSE(player->isPrepared());
        EXPECT_FALSE(player->isPlaying());
        engine.step();
        EXPECT_EQ(seen.size(), 1u);  // no second answer
    }
}

TEST_F(VideoPlayerFixture, FileUrlsAreDecodedAndPlayOnAwakeStartsTheClip) {
    clip("my clip.avi");
    auto* go = engine.createGameObject("plane");
    // Inactive while the component is added, so the URL is in place before the object wakes.
    // Activating it then starts the clip without a call to play().
    go->setActive(false);
    auto* onAwake = go->addComponent<VideoPlayer>();
    // %20 must be decoded to a space, or the file written above would not be found.
    onAwake->setUrl("file://" + (dir.path() / "my%20clip.avi").string());
    go->setActive(true);
    engine.step();
    EXPECT_TRUE(onAwake->isPlaying());
    EXPECT_EQ(onAwake->width(), 32);
}

TEST(RenderTexture, KeepsItsSizeAcrossReleaseAndIsACameraTarget) {
    testsupport::TempDir dir{"quon-rt"};
    engine::Engine engine{dir.path()};
    // The screen is upright and the target lies flat, so the width alone tells which of them the
    // camera uses.
    engine::Screen::of(engine).setResolution(1080, 1920);
    auto target = std::make_shared<engine::RenderTexture>(1920, 1080, 24);
    EXPECT_EQ(target->depth(), 24);
    EXPECT_TRUE(target->isCreated());
    auto* camera = engine.createGameObject("eye")->addComponent<engine::Camera>();
    camera->setTargetTexture(target);
    EXPECT_EQ(camera->pixelWidth(), 1920);
    target->release();
    // A second release is allowed and changes nothing.
    target->release();
    EXPECT_FALSE(target->isCreated());
    EXPECT_EQ(camera->pixelWidth(), 1080);  // the screen again
    EXPECT_TRUE(target->create());
    EXPECT_EQ(target->width(), 1920);
    EXPECT_EQ(target->height(), 1080);
    // Sizes below 1 are raised to 1, and a requested depth of 7 gives 24.
    EXPECT_EQ(engine::RenderTexture(0, -3, 7).targetWidth(), 1);
    EXPECT_EQ(engine::RenderTexture(0, -3, 7).depth(), 24);
}

}  // namespace
