/*
 * Opens the AR scene for a selected POI and checks what PoiPlacement places, where it places it,
 * what it reports and when the scene is left. Packages come over HTTP from a local fixture server
 * that can also fail on purpose, while media are written straight to the device's files. A test
 * calls select, then open, then untilReported, and afterwards reads the placement's fields and the
 * fixture's counters. select must come before open, because the scene starts on the POI it finds
 * in the shared container. Leaving is seen as the pop event, and a successful anchor or a failed
 * selfie package as the state-found event.
 */
#include "app/poi/PoiPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include <glm/gtc/quaternion.hpp>

#include "app/map/CompassArrow.h"
#include "app/poi/AREnabler.h"
#include "app/route/records/RouteObject.h"
#include "app/scenes/ARFoundationScene.h"
#include "app/scenes/RootScene.h"
#include "app/scenes/SceneAssets.h"
#include "app/shared/GameEvent.h"
#include "app/shared/GameEventListener.h"
#include "app/state/AnalyticsManager.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/input/Input.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Texture.h"
#include "engine/media/VideoPlayer.h"
#include "engine/packages/ContentPackage.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RawImage.h"
#include "networkingtoolkit/BuildManifest.h"
#include "placeablestoolkit/placeables/Placeable.h"
#include "platform/share/ShareDialog.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestVideo.h"
#include "utilities/GameEvent.h"
#include "utilities/GameEventListener.h"

namespace {

using ToolkitEvent = RerivavOveda::Utilities::SOArchitecture::Events::GameEvent;
using ToolkitListener = RerivavOveda::Utilities::SOArchitecture::Events::GameEventListener;

const std::filesystem::path PACKAGES = std::filesystem::path(QUON_BINARY_DIR) / "sample" / "Android";
// A degree on a sphere of radius 6371 km is 6371000 × π / 180, about 111195 m, so 10 m north is
// about 0.00009 degrees.
constexpr double METRES_PER_DEGREE = 111195.0;  // of latitude, on the sphere GeoUtils uses

// A file that cannot be read gives an empty string, so a later search in it simply finds nothing.
std::string readFile(const std::filesystem::path& path) { return engine::FileSystem::readText(path).value_or(""); }

// Encodes a picture in a single colour, so that one pixel is enough to tell which picture is being
// shown.
std::string png(engine::Texture::Color32 colour, int w = 4, int h = 4) {
    engine::Texture t(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) t.setPixel(x, y, colour);
    }
    return t.encodeToPNG();
}

class PoiPlacementTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without the server or the manifest.
        ASSERT_TRUE(server.start());
        engine.useFixedClock(1.0 / 30.0);
        manifest = RerivavOveda::NetworkingToolkit::Classes::BuildManifest::Parse(readFile(PACKAGES / "Android"));
        ASSERT_TRUE(manifest);
        // The container and both events are fetched by name before any scene exists; the scene
        // then gets the same objects, which is how the fixture can feed it and listen to it.
        container = SceneAssets::shared<QuonContainer>(engine, RootScene::CONTAINER);
        pop = SceneAssets::shared<Generics::Events::GameEvent>(engine, RootScene::POP_EVENT);
        stateFound = SceneAssets::shared<ToolkitEvent>(engine, ARFoundationScene::STATE_FOUND_EVENT);
        engine::GameObject* watcher = engine.createGameObject("Watcher");
        // Kept inactive until the listeners have their Event and response, so that none is enabled
        // half set up.
        watcher->setActive(false);
        auto* popped = watcher->addComponent<Generics::Events::GameEventListener>();
        popped->Event = pop;
        // The pop event carries a bool, and every leave seen by these tests has to pass true.
        popped->BoolResponse.addListener([this](bool unload) {
            EXPECT_TRUE(unload);
            ++pops;
        });
        // The state-found event is of the toolkit's own GameEvent class, not the app's, and so
        // needs the toolkit's listener.
        auto* tracked = watcher->addComponent<ToolkitListener>();
        tracked->Event = stateFound;
        tracked->Response.addListener([this] { ++stateFounds; });
        watcher->addComponent<AnalyticsManager>();
        watcher->setActive(true);
        // The heading is static and would carry over from an earlier test. At 0, a trackable to
        // the north lies straight ahead, along positive z.
        CompassArrow::trackableAngleToHeading = 0.0f;
        route = std::make_shared<RouteObject>();
        route->id = 1;
    }

    // A POI whose trackable lies metres north of it (straight ahead at angle 0).
    Routepoi poi(int id, const std::string& type, double metres = 10.0) {
        Routepoi p;
        p.id = id;
        p.latitude = 53.21;
        p.longitude = 4.98;
        p.trackable.latitude = p.latitude + metres / METRES_PER_DEGREE;
        p.trackable.longitude = p.longitude;
        p.visualAsset.id = id * 10;
        p.visualAsset.visual_asset_type = type;
        p.visualAsset.scale = 1.0;
        return p;
    }
    Routepoi model(int id, const std::string& package = "poi-harbour-crane") {
        Routepoi p = poi(id, "3d_model");
        // The hash comes from the manifest next to the packages, so it is the right one for the
        // package that is served. The failure tests change the URL or the hash from here on their
        // own.
        p.visualAsset.unity_android_content = server.url("/" + package);
        p.visualAsset.unity_android_manifest = manifest->GetAssetBundleHash(package).toString();
        return p;
    }
    // A media URL whose local file holds the content.
    std::string media(const std::string& path, const std::string& content) {
        device.write(std::filesystem::path("files") / "media" / path, content);
        return server.url("/media/" + path);
    }

    void select(Routepoi p, bool treasureHunt = false) {
        route->route.is_treasure_hunt = treasureHunt;
        // The route is reused and its POI list replaced, which discards the earlier POI with its
        // listeners. A test must therefore add its found listener after select, through
        // selected(), as the argument is only a source for the stored POI.
        route->routepois = {std::move(p)};
        route->setSelectedPoi(&route->routepois[0]);
        container->SetSelectedRoute(route);
    }
    Routepoi& selected() { return route->routepois[0]; }

    // Opens the AR scene afresh (leaving one that is open) for the selected POI.
    void open() {
        if (engine.scenes().findLoaded(std::string(ARFoundationScene::NAME))) {
            auto unload = engine.scenes().unloadAsync(std::string(ARFoundationScene::NAME));
            ASSERT_TRUE(engine.stepUntil([&] { return unload->isDone(); }, 10));
            // One more frame after the unload lets the old scene's objects go before a new one is
            // built.
            engine.step(1);
        }
        ARFoundationScene::registerWith(engine.scenes());
        auto load = engine.scenes().loadAsync(std::string(ARFoundationScene::NAME));
        ASSERT_TRUE(engine.stepUntil([&] { return load->isDone(); }, 10));
        engine.step(2);
        // Looked up anew each time, because the pointer from an earlier opening refers to a
        // destroyed object.
        placement = engine.findObjectOfType<PoiPlacement>();
        ASSERT_TRUE(placement);
    }
    // Until the content told its result and, when it succeeded, was placed. Transfers from
    // the fixture server take wall time, which frames on the fixed clock hardly do.
    void untilReported() {
        // Limits the wait by real time, as the number of frames says little about how long a
        // transfer takes.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The first test guards the dereference, since the result is empty until it has been
        // reported. A false result ends the wait at once, while a true one also waits for
        // m_Instance.
        auto done = [&] { return placement->contentResult() && (!*placement->contentResult() || placement->m_Instance); };
        while (!done() && std::chrono::steady_clock::now() < until) {
            engine.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(done());
    }
    void tap(glm::vec3 world) {
        // Projects the world point to the screen, so the ray cast from the tap passes through that
        // point. This only makes sense for points in front of the camera.
        const glm::vec3 screen = engine::Camera::main(engine)->worldToScreenPoint(world);
        engine::Input::of(engine).setTouches({engine::Touch{0, {screen.x, screen.y}, engine::TouchPhase::Began}});
        engine.step(2);
        engine::Input::of(engine).setTouches({});
        engine.step(1);
    }
    bool shown(const engine::Ref<engine::GameObject>& o) const { return o && o->activeInHierarchy(); }

    // The engine uses this directory, so it is declared first and removed last. The server
    // likewise outlives the engine that sends it requests.
    testsupport::TempDir device{"quon-poi"};
    testsupport::FixtureServer server{PACKAGES};
    engine::Engine engine{device.path()};
    std::optional<RerivavOveda::NetworkingToolkit::Classes::BuildManifest> manifest;
    std::shared_ptr<QuonContainer> container;
    std::shared_ptr<RouteObject> route;
    std::shared_ptr<Generics::Events::GameEvent> pop;
    std::shared_ptr<ToolkitEvent> stateFound;
    PoiPlacement* placement = nullptr;
    int pops = 0;
    int stateFounds = 0;
};

TEST_F(PoiPlacementTest, A3DPoiIsPlacedOnceReportedAndUnloadedWithItsObjects) {
    Routepoi crane = model(3001);
    crane.visualAsset.position_y = 0.5;
    crane.visualAsset.scale = 2.0;
    crane.visualAsset.rotation_y = 90;
    crane.visualAsset.audio_url = media("bells.wav", readFile(std::filesystem::path(QUON_SOURCE_DIR) / "sample/bucket/havenstad-citywalks/media/audio/harbour-bells.wav"));
    select(crane);
    open();
    // Calling it a second time must have no effect: the checks below expect one request and one
    // object with the tag.
    placement->InstantiateAR();  // the scene-loaded event started it already
    untilReported();
    EXPECT_EQ(*placement->contentResult(), true);
    engine.step(3);

    engine::GameObject* instance = placement->m_Instance.get();
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->name(), "PrefabParent");
    EXPECT_EQ(server.requestCount(), 1u) << "one package request";
    EXPECT_EQ(engine.findGameObjectsWithTag("Instantiate").size(), 1u) << "placed once";
    EXPECT_FLOAT_EQ(instance->transform().localScale().x, 2.0f);
    EXPECT_NEAR(instance->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_TRUE(placement->m_AudioSource->isPlaying());
    EXPECT_EQ(stateFounds, 1) << "the anchor tracks";
    EXPECT_EQ(pops, 0);
    EXPECT_TRUE(shown(placement->m_ArrowGuidanceContainer));
    EXPECT_FALSE(shown(placement->m_LeftArrow) || shown(placement->m_RightArrow)) << "the crane is in view";
    EXPECT_NE(readFile(device / "analytics.jsonl").find("\"POI_LOADED\""), std::string::npos);

    // The package's "VideoPlane" got a player for the asset's (empty) video.
    EXPECT_TRUE(instance->findDescendant("VideoPlane")->getComponent<engine::VideoPlayer>());

    // A Ref turns false when its object is destroyed, whereas the raw pointer could not be tested
    // after the unload.
    const engine::Ref<engine::GameObject> placed(instance);
    auto unload = engine.scenes().unloadAsync(std::string(ARFoundationScene::NAME));
    engine.stepUntil([&] { return unload->isDone(); }, 10);
    engine.step(1);
    EXPECT_FALSE(placed) << "destroyed with the package";
    EXPECT_FALSE(engine::ContentPackage::findLoaded(engine, "poi-harbour-crane"));
}

TEST_F(PoiPlacementTest, PlacementDistanceIsClampedAnd3DHeightIsNotWhileVideoHeightIs) {
    select(poi(1, "none"));
    open();
    struct Case {
        double metres;
        float angle;
        glm::vec3 position;
    } cases[] = {
        {3.0, 0.0f, {0, 0, 5}},    // under m_MinDistance 5
        {20.0, 0.0f, {0, 0, 20}},
        {500.0, 0.0f, {0, 0, 50}},  // over m_MaxDistance 50
        {20.0, 90.0f, {20, 0, 0}},  // turned about up: forward goes to the right
    };
    for (const Case& c : cases) {
        CompassArrow::trackableAngleToHeading = c.angle;
        // The position is worked out from the POI passed in, so the one selected for the scene
        // does not matter here.
        const glm::vec3 at = placement->placementPosition(poi(1, "none", c.metres));
        EXPECT_NEAR(glm::distance(at, c.position), 0.0f, 0.05f) << c.metres << " m at " << c.angle;
    }
    // Back to straight ahead before the scene is opened again, so that the content below is not
    // placed to the side.
    CompassArrow::trackableAngleToHeading = 0.0f;

    // The placeable each kind hands to the manager: 3D keeps position_y, video clamps it.
    Routepoi high3d = model(2);
    // The same height of 10 is used for both kinds; only the video's is expected to come back as
    // the limit.
    high3d.visualAsset.position_y = 10.0;
    select(high3d);
    open();
    untilReported();
    ASSERT_TRUE(placement->placeable());
    EXPECT_FLOAT_EQ(placement->placeable()->m_PositionY, 10.0f);

    Routepoi highVideo = poi(3, "video");
    highVideo.visualAsset.position_y = 10.0;
    highVideo.visualAsset.scale = 100.0;
    highVideo.visualAsset.content_url = media("screen.avi", testsupport::TestVideo::avi(32, 18, 20, 10));
    select(highVideo);
    open();
    untilReported();
    ASSERT_TRUE(placement->placeable());
    EXPECT_FLOAT_EQ(placement->placeable()->m_PositionY, ARFoundationScene::MAX_VIDEO_HEIGHT);
    EXPECT_FLOAT_EQ(placement->m_Instance->transform().localScale().x, ARFoundationScene::MAX_VIDEO_SCALE);
}

TEST_F(PoiPlacementTest, AVideoPoiKeepsTheAspectReportsItselfFoundAndLeavesAfterTheFinalVideo) {
    Routepoi screen = poi(4, "video");
    screen.visualAsset.content_url = media("screen.avi", testsupport::TestVideo::avi(32, 18, 20, 10));  // 2 s
    screen.treasure_video_url = media("final.avi", testsupport::TestVideo::avi(18, 32, 10, 10));          // 1 s
    select(screen);
    int found = 0;
    selected().found.addListener([&] { ++found; });
    open();
    untilReported();
    EXPECT_EQ(*placement->contentResult(), true);
    EXPECT_TRUE(placement->final_video_present);
    EXPECT_TRUE(placement->final_video_loaded);
    engine::GameObject* instance = placement->m_Instance.get();
    ASSERT_TRUE(instance);
    // The screen's long side is 1.6, and its height follows from the picture: 1.6 / (32 / 18) =
    // 0.9.
    EXPECT_NEAR(instance->transform().child(0)->localScale().z, 1.6f / (32.0f / 18.0f), 1e-4f);
    EXPECT_NE(readFile(device / "analytics.jsonl").find("\"POI_LOADED\""), std::string::npos);
    // Turned to face the camera: its forward points back at the origin.
    EXPECT_LT(instance->transform().forward().z, -0.99f);

    // The screen's video ends: found, the final video plays full screen, its end leaves.
    ASSERT_TRUE(engine.stepUntil([&] { return found > 0; }, 30 * 5));
    EXPECT_TRUE(placement->m_CameraPlaneVideoPlayer->isPlaying());
    EXPECT_TRUE(placement->m_CameraPlaneVideoCanvas->activeInHierarchy());
    // Being found does not yet leave the scene, because the final video still has to play to its
    // end.
    EXPECT_EQ(pops, 0);
    ASSERT_TRUE(engine.stepUntil([&] { return pops > 0; }, 30 * 3));
    EXPECT_EQ(found, 1);
    EXPECT_FALSE(placement->m_CameraRenderTexture->isCreated()) << "released on leaving";
}

TEST_F(PoiPlacementTest, VideoResultsAndScalesTable) {
    struct Case {
        const char* what;
        std::string video;  // empty: no file
        bool selfie;
        bool result;
        int pops;
        float zScale;
    } cases[] = {
        {"a picture without size keeps its scale", testsupport::TestVideo::avi(0, 0, 10, 10), false, true, 0, 1.6f},
        {"a missing file fails and leaves", "", false, false, 1, 1.6f},
        {"a missing file on the selfie POI stays", "", true, false, 0, 1.6f},
    };
    for (const Case& c : cases) {
        Routepoi p = poi(5, "video");
        p.is_treasure_final = c.selfie;
        // For a missing file the URL is well formed, but nothing was ever written to the matching
        // path.
        p.visualAsset.content_url = c.video.empty() ? server.url("/media/none.avi") : media("odd.avi", c.video);
        select(p);
        // Set back before opening, since the previous case may have left its scene by raising the
        // pop.
        pops = 0;
        open();
        untilReported();
        EXPECT_EQ(*placement->contentResult(), c.result) << c.what;
        engine.step(2);
        EXPECT_EQ(pops, c.pops) << c.what;
        // A failed video may leave no instance behind, so the scale is checked only where
        // something was placed.
        if (placement->m_Instance) {
            EXPECT_FLOAT_EQ(placement->m_Instance->transform().child(0)->localScale().z, c.zScale) << c.what;
        }
    }
}

TEST_F(PoiPlacementTest, FailedPackagesLeaveTheSceneExceptForTheSelfiePoi) {
    server.route("GET", "/gone", testsupport::Reply{404, "no such package"});
    // The chest's body is cut off in transit, so the request itself succeeds and the failure shows
    // only when the content is read.
    server.inject("/poi-treasure-chest", std::chrono::milliseconds(0), testsupport::Fault::CutShort);
    struct Case {
        const char* what;
        std::string url;
        std::string hash;
        bool selfie;
        int pops;
        int stateFounds;
    } cases[] = {
        {"package 404", server.url("/gone"), manifest->GetAssetBundleHash("poi-harbour-crane").toString(), false, 1, 0},
        {"package 404, selfie", server.url("/gone"), manifest->GetAssetBundleHash("poi-harbour-crane").toString(), true, 0, 1},
        {"cut body", server.url("/poi-treasure-chest"), manifest->GetAssetBundleHash("poi-treasure-chest").toString(), false, 1, 0},
        {"cut body, selfie", server.url("/poi-treasure-chest"), manifest->GetAssetBundleHash("poi-treasure-chest").toString(), true, 0, 1},
        {"no URL", "", "00000000000000000000000000000001", false, 1, 0},
        {"no hash", server.url("/gone"), "", false, 1, 0},
    };
    for (const Case& c : cases) {
        Routepoi p = poi(6, "3d_model");
        p.is_treasure_final = c.selfie;
        p.visualAsset.unity_android_content = c.url;
        p.visualAsset.unity_android_manifest = c.hash;
        select(p);
        // Both counters run on over the cases, so they are cleared before the scene opens and can
        // raise either event.
        pops = stateFounds = 0;
        open();
        untilReported();
        ASSERT_TRUE(placement->contentResult()) << c.what;
        EXPECT_FALSE(*placement->contentResult()) << c.what;
        EXPECT_EQ(pops, c.pops) << c.what;
        EXPECT_EQ(stateFounds, c.stateFounds) << c.what;
        EXPECT_FALSE(placement->m_Instance) << c.what;
        // The way out by hand stays on screen whether the scene was asked to close or not.
        EXPECT_TRUE(shown(placement->m_CloseButton)) << c.what;
    }
}

TEST_F(PoiPlacementTest, NoSelectedPoiPlacesNothingAndCloseStillLeaves) {
    // Nothing was selected, so the container has no route. Three seconds of frames then give the
    // placement time to do something wrong.
    open();
    engine.step(30 * 3);
    EXPECT_FALSE(placement->contentResult());
    EXPECT_FALSE(placement->m_Instance);
    ASSERT_TRUE(shown(placement->m_CloseButton));
    placement->m_CloseButton->getComponent<engine::Button>()->click();
    EXPECT_EQ(pops, 1);
}

TEST_F(PoiPlacementTest, ArrowsPointTowardsContentOutOfViewAndStayHiddenWithoutACollider) {
    select(model(7));
    open();
    untilReported();
    engine::GameObject* content = placement->m_Instance.get();
    ASSERT_TRUE(content);
    // Beyond the far plane, at a signed angle from the content's direction to the camera's forward.
    struct Case {
        float angle;
        glm::vec3 direction;
        bool left, right;
    } cases[] = {
        {0.0f, {0, 0, 1}, true, false},
        {180.0f, {0, 0, -1}, true, false},
        {-1.0f, {std::sin(glm::radians(1.0f)), 0, std::cos(glm::radians(1.0f))}, false, true},
        {90.0f, {-1, 0, 0}, true, false},
        {-90.0f, {1, 0, 0}, false, true},
    };
    for (const Case& c : cases) {
        // At 5000 m the content is out of view in every direction, even dead ahead, so one of the
        // arrows has to show.
        content->transform().setPosition(c.direction * 5000.0f);
        engine.step(1);
        EXPECT_EQ(shown(placement->m_LeftArrow), c.left) << c.angle;
        EXPECT_EQ(shown(placement->m_RightArrow), c.right) << c.angle;
    }
    content->transform().setPosition({0, 0, 10});
    engine.step(1);
    EXPECT_FALSE(shown(placement->m_LeftArrow) || shown(placement->m_RightArrow)) << "in view";

    // The colliders are what the view test works on. With them gone, content behind the camera
    // shows no arrow, although its direction is still known.
    for (auto* collider : content->getComponentsInChildren<engine::Collider>(true)) engine.destroyImmediate(collider);
    content->transform().setPosition({0, 0, -10});
    engine.step(1);
    EXPECT_FALSE(shown(placement->m_LeftArrow) || shown(placement->m_RightArrow)) << "nothing to guide towards";
}

TEST_F(PoiPlacementTest, TapsInATreasureHuntFindTheContentOnly) {
    select(poi(8, "none"), true);
    int found = 0;
    selected().found.addListener([&] { ++found; });
    open();
    struct Case {
        const char* what;
        std::string tag, name, parentTag;
        bool withPlayer, playing;
        int found;
    } cases[] = {
        {"untagged root object", "Untagged", "Rock", "", false, false, 0},
        {"tagged content", "Instantiate", "Chest", "", false, false, 1},
        {"named content", "Untagged", "MyPrefabParent", "", false, false, 1},
        {"child of tagged content", "Untagged", "Lid", "Instantiate", false, false, 1},
        {"video screen not playing", "WorldSpaceVideo", "Screen", "", true, false, 0},
        {"video screen without player", "WorldSpaceVideo", "Screen", "", false, false, 0},
        {"video screen playing", "WorldSpaceVideo", "Screen", "", true, true, 1},
    };
    // 30 frames at 10 a second last three seconds, so the video is still running when the tap
    // comes a few frames after its start.
    std::string video = media("tap.avi", testsupport::TestVideo::avi(8, 8, 30, 10));
    for (const Case& c : cases) {
        // Cleared for each case, because a POI that was already found does not raise the event
        // again.
        selected().wasFound = false;
        found = 0;
        engine::GameObject* parent = c.parentTag.empty() ? nullptr : engine.createGameObject("Parent");
        if (parent) parent->setTag(c.parentTag);
        engine::GameObject* target = engine.createGameObject(c.name, parent ? &parent->transform() : nullptr);
        target->setTag(c.tag);
        // Three metres straight ahead, with a collider, so that the ray from the tap can hit it.
        target->transform().setPosition({0, 0, 3});
        target->addComponent<engine::BoxCollider>();
        engine::VideoPlayer* player = nullptr;
        if (c.withPlayer) {
            player = target->addComponent<engine::VideoPlayer>();
            player->setPlayOnAwake(false);
            player->setUrl((device / "files/media/tap.avi").string());
            if (c.playing) {
                player->play();
                engine.step(3);
            }
        }
        tap({0, 0, 3});
        EXPECT_EQ(found, c.found) << c.what;
        if (player && c.playing) {
            // The tap that finds the POI also stops the video on the screen.
            EXPECT_FALSE(player->isPlaying()) << c.what;
        }
        // Destroying the parent takes its child along. An object left at this spot could catch the
        // next case's tap.
        engine.destroyImmediate(parent ? parent : target);
    }
    (void)video;
}

TEST_F(PoiPlacementTest, TheSelfiePoiTakesAFramedPhotoSharesItAndIsFoundOnce) {
    Routepoi selfie = model(9, "poi-treasure-chest");
    selfie.is_treasure_final = true;
    const engine::Texture::Color32 frameColour{242, 193, 78, 255};
    QuonTexture other, frame;
    other.name = "poster";
    other.url = media("poster.png", png({10, 200, 10, 255}));
    frame.name = "Havenstad-SELFIE-frame";
    frame.url = media("frame.png", png(frameColour));
    // The poster comes first and has another colour, so taking the first texture instead of the
    // one with the matching name would show at the pixel check.
    selfie.visualAsset.textures = {other, frame};
    select(selfie, true);
    int found = 0;
    selected().found.addListener([&] { ++found; });
    open();
    untilReported();
    ASSERT_TRUE(engine.stepUntil([&] { return shown(placement->m_SelfieButton); }, 30));
    ASSERT_TRUE(shown(engine::Ref<engine::GameObject>(placement->m_SelfieRawImage->gameObject())));
    ASSERT_TRUE(placement->m_SelfieRawImage->texture());
    EXPECT_EQ(placement->m_SelfieRawImage->texture()->pixel(0, 0), frameColour) << "the texture named selfie";

    placement->m_SelfieButton->getComponent<engine::Button>()->click();
    // The overlay buttons appear once the photo has been written, so the files can be read from
    // here on.
    ASSERT_TRUE(engine.stepUntil([&] { return shown(placement->m_SelfieOverlayButtons); }, 10));
    EXPECT_FALSE(shown(placement->m_SelfieButton));
    // The capture goes through a temporary file, which must be gone when the finished picture is
    // there.
    EXPECT_FALSE(engine::FileSystem::exists(device / "files" / PoiPlacement::SCREENSHOT_TEMPORARY));
    auto photo = engine::Texture::decode(readFile(device / "files" / PoiPlacement::SCREENSHOT_FILE));
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->width(), 1080);
    EXPECT_EQ(photo->height(), 1920);
    // The frame is only 4 by 4 and opaque; finding its colour in the middle of the photo shows
    // that it was stretched over the whole picture.
    EXPECT_EQ(photo->pixel(540, 960), frameColour) << "the frame fills the picture";
    EXPECT_EQ(placement->m_PhotoRawImage->texture()->width(), 1080);

    engine.find("ShareButton")->getComponent<engine::Button>()->click();
    const std::string shares = readFile(platform::ShareDialog::sharesFile(engine));
    const std::string file = (device / "files" / "screenshot.png").string();
    // The whole entry is compared, so the empty fields, the MIME type and the chooser title are
    // checked along with the path of the saved photo.
    EXPECT_NE(shares.find("\"text\":\"\",\"file\":\"" + file + "\",\"url\":\"\",\"subject\":\"\",\"mime_type\":\"text/html\","
                          "\"chooser\":false,\"chooser_title\":\"Select sharing app\""),
              std::string::npos)
        << shares;
    EXPECT_EQ(pops, 1);
    // Sharing has already left the scene by now. Pressing Done as well must not raise found a
    // second time.
    engine.find("DoneButton")->getComponent<engine::Button>()->click();
    EXPECT_EQ(found, 1) << "a found POI is not marked again";
}

TEST_F(PoiPlacementTest, ASelfiePoiWithoutTexturesShowsOnlyTheButton) {
    Routepoi selfie = model(10, "poi-treasure-chest");
    selfie.is_treasure_final = true;
    select(selfie, true);
    open();
    // Checked right after opening, without waiting for the package: the button does not depend on
    // the model having loaded.
    EXPECT_TRUE(shown(placement->m_SelfieButton));
    EXPECT_FALSE(shown(engine::Ref<engine::GameObject>(placement->m_SelfieRawImage->gameObject())));
}

}  // namespace
