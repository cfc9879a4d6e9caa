/*
 * Exercises small presentation helpers: loading pictures into an image from a file or a server,
 * setting colours, sorting layers, sizes and fills, toggling, testing visibility and waiting for
 * frames. The loading tests run a fixture server and an engine on the real clock, and wait until
 * no routine is left running. The others need only an engine, which they step themselves where a
 * component acts on a frame. Failures are judged by the captured log together with the state that
 * must stay unchanged.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/shared/ImageColorSetter.h"
#include "app/shared/ImageFillSetter.h"
#include "app/shared/LineColorSetter.h"
#include "app/shared/MatchScreenSize.h"
#include "app/shared/MouseDownResponder.h"
#include "app/shared/NullifyOnAwake.h"
#include "app/shared/RawImageExtensions.h"
#include "app/shared/RendererExtensions.h"
#include "app/shared/SortingLayerSetter.h"
#include "app/shared/TextColorSetter.h"
#include "app/shared/ToggleActiveState.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineWaits.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/MouseInput.h"
#include "engine/ui/Screen.h"
#include "engine/ui/TextLabel.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;

// The stream is a temporary that closes at the end of the statement, so the file is complete on
// return. Binary mode keeps newline bytes in the picture data from being translated on platforms
// that do so.
void writePng(const std::filesystem::path& file, int width, int height) {
    std::ofstream(file, std::ios::binary) << engine::Texture(width, height).encodeToPNG();
}

// The pictures differ in width, so a test can tell which load set the image: 200 means wide.png,
// 50 means tall.png or the delayed /slow.png, which serves the same file.
struct LoadImageFixture : ::testing::Test {
    testsupport::TempDir device{"quon-load-image"};
    testsupport::TempDir served{"quon-load-image-served"};
    testsupport::FixtureServer server{served.path()};
    // Held by pointer so that it can be created once the server runs and destroyed before the
    // server stops.
    std::unique_ptr<engine::Engine> engine;
    engine::RawImage* image = nullptr;
    std::shared_ptr<engine::Texture> old = std::make_shared<engine::Texture>(1, 1);

    void SetUp() override {
        writePng(served.path() / "wide.png", 200, 100);
        writePng(served.path() / "tall.png", 50, 100);
        testsupport::Reply slow;
        slow.file = "tall.png";
        slow.contentType = "image/png";
        // Gives a load started later the time to finish first, which the ordering test depends on.
        slow.delay = 300ms;
        server.route("GET", "/slow.png", slow);
        ASSERT_TRUE(server.start());
        engine = std::make_unique<engine::Engine>(device.path());
        engine->useRealClock(true);
        image = engine->createGameObject("header")->addComponent<engine::RawImage>();
        image->setTexture(old);
        // Drops what setup and earlier tests logged, so the log checks see this test's messages
        // only.
        engine::Log::clearCaptured();
    }
    void TearDown() override {
        // The engine goes before the server, so no routine is left that could still be waiting for
        // a reply.
        engine.reset();
        server.stop();
    }
    // Waits for every routine of the engine, which also covers loads started without a way to
    // report their end. Callers assert the result, since a timeout would make the checks after it
    // meaningless.
    bool settle() {
        return engine->runUntil([&] { return engine->routines().runningCount() == 0; }, 20.0);
    }
};

TEST_F(LoadImageFixture, FailuresKeepTheTextureAndLogTheUrl) {
    RawImageExtensions::LoadImage(image, "", false);
    EXPECT_EQ(engine->routines().runningCount(), 0u) << "an empty uri starts nothing";
    // Covers an address without a host, a file that does not exist and a server path with nothing
    // behind it. The logged text is just the part that must appear: in the last case the token is
    // masked while the rest of the query stays readable.
    struct Case {
        std::string uri, logged;
    } cases[] = {
        {"https:///header.png", "https:///header.png"},
        {(served.path() / "missing.png").string(), "missing.png"},
        {server.url("/missing.png?access_token=secret&x=1"), "access_token=***&x=1"},
    };
    for (const auto& c : cases) {
        RawImageExtensions::LoadImage(image, c.uri, false);
        ASSERT_TRUE(settle()) << c.uri;
        // Compares pointers, so it must be the very same texture object and not merely one of
        // equal size.
        EXPECT_EQ(image->texture(), old) << c.uri;
        EXPECT_TRUE(engine::Log::contains(c.logged, engine::LogLevel::Error)) << c.uri;
    }
    EXPECT_FALSE(engine::Log::contains("secret"));
}

TEST_F(LoadImageFixture, ImageFromFileSetsTheFitterAndFreesTheOldTexture) {
    auto* fitter = image->gameObject()->addComponent<engine::AspectRatioFitter>();
    std::weak_ptr<engine::Texture> oldWatch = old;
    // The fixture's own reference has to go first. While it was held, the texture could not be
    // freed and the weak pointer would never expire.
    old.reset();
    RawImageExtensions::LoadImage(image, (served.path() / "wide.png").string(), false);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(image->texture());
    EXPECT_EQ(image->texture()->width(), 200);
    // The ratio is width over height: 200 / 100 = 2.
    EXPECT_FLOAT_EQ(fitter->aspectRatio(), 2.0f);
    EXPECT_TRUE(engine::Log::contains("Setting aspect ratio to 2", engine::LogLevel::Warning));
    EXPECT_TRUE(oldWatch.expired()) << "freed at once: nothing else showed it";

    // A texture another image still shows stays alive when replaced.
    auto* other = engine->createGameObject("copy")->addComponent<engine::RawImage>();
    other->setTexture(image->texture());
    // Watched weakly, so that the test does not keep the texture alive itself. The second image
    // has to do that.
    std::weak_ptr<engine::Texture> sharedWatch = image->texture();
    // The label is here only as a component that can run routines.
    auto* host = engine->createGameObject("host")->addComponent<engine::TextLabel>();
    bool done = false;
    // The captures live in the lambda object and not in the coroutine's frame, so the lambda must
    // stay alive until the routine has ended. Waiting for done below makes sure of that.
    auto wait = [&]() -> engine::Routine {
        co_await RawImageExtensions::LoadImageAsync(image, server.url("/tall.png"), false, host);
        done = true;
    };
    host->startRoutine(wait());
    ASSERT_TRUE(engine->runUntil([&] { return done; }, 20.0));
    EXPECT_EQ(image->texture()->width(), 50) << "the awaitable load ends once the image is set";
    EXPECT_FALSE(sharedWatch.expired());
}

TEST_F(LoadImageFixture, TheLoadThatFinishesLastWinsAndADestroyedImageDropsIt) {
    RawImageExtensions::LoadImage(image, server.url("/slow.png"), false);
    // A new load does not cancel the one before. The image takes each texture as it arrives, so
    // the 200 wide picture is set first and then replaced by the delayed one, which is 50 wide.
    RawImageExtensions::LoadImage(image, server.url("/wide.png"), false);
    ASSERT_TRUE(settle());
    EXPECT_EQ(image->texture()->width(), 50) << "the slow one arrived last";

    auto* host = engine->createGameObject("host")->addComponent<engine::TextLabel>();
    // Run by a component on another object, so the routine is still there after the image's game
    // object is destroyed.
    RawImageExtensions::LoadImage(image, server.url("/slow.png"), false, host);
    // The two loads above made two requests. The third shows that the slow one has reached the
    // server, so the image is destroyed while its reply is still being held back.
    ASSERT_TRUE(engine->runUntil([&] { return server.requestCount() >= 3; }, 5.0));
    engine->destroyImmediate(image->gameObject());
    ASSERT_TRUE(settle()) << "the host's routine ends without touching the destroyed image";
    EXPECT_FALSE(engine::Log::contains("", engine::LogLevel::Error));
}

struct HelpersFixture : ::testing::Test {
    testsupport::TempDir dir{"quon-helpers"};
    engine::Engine engine{dir.path()};
};

TEST_F(HelpersFixture, ColourSettersFollowParsableTextsOnly) {
    auto* go = engine.createGameObject("branded");
    auto* image = go->addComponent<engine::Image>();
    auto* label = go->addComponent<engine::TextLabel>();
    auto* line = go->addComponent<engine::LineRenderer>();
    auto shared = std::make_shared<engine::Material>();
    line->setSharedMaterial(shared);
    auto* imageSetter = go->addComponent<ImageColorSetter>();
    auto* textSetter = go->addComponent<TextColorSetter>();
    auto* lineSetter = go->addComponent<LineColorSetter>();
    // The alpha 0.5 is deliberately close to, but not equal to, the 0x80 in the texts below, which
    // is 128 / 255 or about 0.502. The exact comparison can therefore tell a kept alpha from a
    // parsed one.
    image->setColor({1, 1, 1, 0.5f});

    imageSetter->maintainAlpha = true;
    imageSetter->OnChangeColor("#FF000080");
    EXPECT_EQ(image->color(), (engine::Color{1, 0, 0, 0.5f})) << "the image keeps its alpha";
    imageSetter->maintainAlpha = false;
    imageSetter->OnChangeColor("#00FF0080");
    EXPECT_NEAR(image->color().a, 128.0f / 255.0f, 1e-6f);
    // Six digits carry no alpha, and the colour comes out opaque.
    textSetter->OnChangeColor("#0000FF");
    EXPECT_EQ(label->color(), (engine::Color{0, 0, 1, 1}));
    lineSetter->OnColorChange("#123456");
    EXPECT_EQ(line->material().color(), (engine::Color{0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 1}));
    // The test never assigned this field, so the setter must have found the line on its own
    // object.
    EXPECT_EQ(lineSetter->line.get(), line);
    EXPECT_EQ(shared->color(), (engine::Color{})) << "other lines on the shared material keep theirs";

    engine::Log::clearCaptured();
    // Three kinds of unusable text: empty, without the leading # and with a digit that is not
    // hexadecimal. None may change a colour.
    for (const char* bad : {"", "123456", "#12345G"}) {
        imageSetter->OnChangeColor(bad);
        textSetter->OnChangeColor(bad);
        lineSetter->OnColorChange(bad);
    }
    // Green is still 1 from "#00FF0080", the last text the image setter could parse.
    EXPECT_NEAR(image->color().g, 1.0f, 1e-6f);
    EXPECT_EQ(label->color(), (engine::Color{0, 0, 1, 1}));
    EXPECT_TRUE(engine::Log::contains("Can't parse #12345G", engine::LogLevel::Error));
}

TEST_F(HelpersFixture, SortingScreenSizeFillsAndToggles) {
    engine::Screen::of(engine).setResolution(1080, 1920);
    engine::Log::clearCaptured();
    auto* marker = engine.createGameObject("Marker");
    auto* renderer = marker->addComponent<engine::MeshRenderer>();
    marker->addComponent<SortingLayerSetter>();
    // This object has no renderer, which is what brings out the warning checked below.
    engine.createGameObject("Bare")->addComponent<SortingLayerSetter>();
    auto* panel = engine.createGameObject("Panel")->addComponent<engine::RectTransform>();
    panel->gameObject()->addComponent<MatchScreenSize>();

    auto* bars = engine.createGameObject("Bars");
    auto* hidden = engine.createGameObject("Hidden", &bars->transform());
    hidden->setActive(false);
    auto* fill = hidden->addComponent<Generics::Variables::ImageFillSetter>();
    fill->Image = hidden->addComponent<engine::Image>();
    // Added last, so the inactive child and its fill setter are already in place when this
    // component looks for them.
    bars->addComponent<NullifyOnAwake>();
    engine.step();

    EXPECT_EQ(renderer->sortingLayerName(), "MapUI");
    EXPECT_EQ(renderer->sortingOrder(), 1000);
    EXPECT_TRUE(engine::Log::contains("Setting sorting layer of Marker to MapUI", engine::LogLevel::Info));
    EXPECT_TRUE(engine::Log::contains("No meshrenderer found..", engine::LogLevel::Warning));
    // The sides trade places: a screen of 1080 by 1920 gives a panel 1920 wide and 1080 high.
    EXPECT_EQ(panel->size(), glm::vec2(1920, 1080)) << "width from the height and back";
    EXPECT_FLOAT_EQ(fill->Image->fillAmount(), 0.0f) << "inactive bars are emptied too";

    auto* toggle = engine.createGameObject("Toggle")->addComponent<ToggleActiveState>();
    toggle->image = fill->Image.get();
    toggle->Toggle();
    EXPECT_TRUE(fill->Image->enabled()) << "inactive counts as not showing: enabled";
    // With its object active and itself enabled the image now counts as showing, so the same call
    // turns it off.
    hidden->setActive(true);
    toggle->Toggle();
    EXPECT_FALSE(fill->Image->enabled());

    int pressed = 0;
    auto* responder = marker->addComponent<MouseDownResponder>();
    responder->m_OnMouseDown.addPersistentListener([&] { ++pressed; });
    engine::MouseInput::pressOn(*marker);
    EXPECT_EQ(pressed, 1);
}

TEST_F(HelpersFixture, FullyVisibleNeedsEveryCornerOnScreenAndInFront) {
    // A square screen makes the view equally wide and high, so one limit holds for both axes.
    engine::Screen::of(engine).setResolution(1000, 1000);
    auto* camera = engine.createGameObject("TransitionCamera")->addComponent<engine::Camera>();
    camera->setFieldOfView(90.0f);
    auto* marker = engine.createGameObject("marker")->addComponent<engine::RectTransform>();
    marker->setSizeDelta({2, 2});
    // With a 90 degree view, the visible half width at distance 10 is 10 * tan(45) = 10, and the
    // marker reaches 1 to each side of its centre. At 9.5 its edge lies at 10.5, outside; at 8.9
    // it lies at 9.9, just inside. A marker at -10 is behind the camera.
    struct Case {
        glm::vec3 position;
        bool visible;
    } cases[] = {{{0, 0, 10}, true}, {{9.5f, 0, 10}, false}, {{0, 0, -10}, false}, {{8.9f, 8.9f, 10}, true}};
    for (const auto& c : cases) {
        marker->transform().setPosition(c.position);
        EXPECT_EQ(RendererExtensions::IsFullyVisibleFrom(*marker, *camera), c.visible) << c.position.x << "," << c.position.z;
    }
}

TEST_F(HelpersFixture, WaitForFramesCountsFrames) {
    engine.useFixedClock();
    auto* host = engine.createGameObject("host")->addComponent<engine::TextLabel>();
    // For 0 and -2 the routine must finish within startRoutine itself, so done is already true
    // when the loop is reached and no step is counted.
    for (int frames : {3, 0, -2}) {
        bool done = false;
        // The count is a parameter, so it is copied into the coroutine's frame, while done is
        // reached through the lambda, which lives until the end of this round.
        auto wait = [&done](int n) -> engine::Routine {
            co_await RawImageExtensions::WaitFor::Frames(n);
            done = true;
        };
        host->startRoutine(wait(frames));
        int stepped = 0;
        // The cap of 10 turns a wait that never ends into a failed comparison instead of a hang.
        while (!done && stepped < 10) {
            engine.step();
            ++stepped;
        }
        EXPECT_EQ(stepped, frames > 0 ? frames : 0) << frames;
    }
}

}  // namespace
