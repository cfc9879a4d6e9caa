/*
 * Runs the panorama scene for one selected POI, from loading its media off the device to the touch
 * that completes it. SetUp builds a route, writes the picture and the sound to the places where
 * RecordFiles looks for their URLs, and counts the pop event, which stands for leaving the scene.
 * A touch marks the POI found and then either leaves at once or, when a final video can play,
 * leaves at the video's end. Tests with a table of cases call TearDown and SetUp for each case, so
 * the files, the route and the counter start afresh, and a case must make its changes after SetUp
 * and before the scene is opened.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/map/CompassArrow.h"
#include "app/poi/PanoramicSphereController.h"
#include "app/route/records/RecordFiles.h"
#include "app/scenes/PanoramaScene.h"
#include "app/scenes/RootScene.h"
#include "app/shared/GameEvent.h"
#include "app/shared/GameEventListener.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoPlayer.h"
#include "engine/settings/Settings.h"
#include "engine/ui/RawImage.h"
#include "tests/app/screens/ScreenFixture.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TestVideo.h"

namespace {

using Video = PanoramicSphereController::VideoState;

constexpr const char* PICTURE = "https://media.example.org/media/panoramas/pierhead-360.png";
constexpr const char* AUDIO = "https://media.example.org/media/audio/harbour-bells.wav";
constexpr const char* VIDEO = "https://media.example.org/media/video/finale.avi";

bool logged(std::string_view text, engine::LogLevel level) { return engine::Log::contains(text, level); }

// Route 1001's panorama POI (3003) as the route download leaves it on the device.
class PanoramaSceneTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The event is put into the resources under its name before any scene opens, so that the
        // scene raises the same object this listener watches.
        pop = std::make_shared<Generics::Events::GameEvent>(std::string(RootScene::POP_EVENT));
        running->resources().add(std::string(RootScene::POP_EVENT), pop);
        auto batch = running->beginAwakeBatch();
        engine::GameObject* watcher = running->createGameObject("PopWatcher");
        auto* listener = watcher->addComponent<Generics::Events::GameEventListener>();
        listener->Event = pop;
        listener->Response.addPersistentListener([this] { ++pops; });

        route = std::make_shared<RouteObject>();
        route->id = 1001;
        Routepoi crane;
        crane.id = 3001;
        Routepoi pierhead;
        pierhead.id = 3003;
        pierhead.has_ar = true;
        pierhead.visualAsset.visual_asset_type = "360_texture";
        pierhead.visualAsset.audio_url = AUDIO;
        pierhead.visualAsset.content_url = PICTURE;
        QuonTexture texture;
        texture.url = PICTURE;
        pierhead.visualAsset.textures.push_back(texture);
        // The selected POI is the second of two, so code that merely took the first would fail
        // here.
        route->routepois = {crane, pierhead};
        // The pointer goes into the route's own vector, so it is taken after the POIs have been
        // copied in. Growing or reassigning the vector later would leave it dangling.
        route->setSelectedPoi(&route->routepois[1]);
        container->SetSelectedRoute(route);
        container->setUser(nullptr);
        // Set back here as well as at its declaration, because SetUp runs several times within one
        // test.
        pops = 0;
        downloaded(PICTURE, 8, 4);
        file(AUDIO, testsupport::SoundFiles::wav(3.0));
        // Removes a video that an earlier case wrote; the missing file case depends on it being
        // absent.
        std::filesystem::remove(RecordFiles::localFile(VIDEO));
    }
    void TearDown() override {
        // The settings are shared by the whole process, so an override for the test account would
        // otherwise reach later tests.
        engine::Settings::shared().clear();
        ScreenFixture::TearDown();
    }
    // Places the bytes where the app expects the download of this URL, so no server is needed. Any
    // content will do, which is how the broken media cases are made.
    void file(const std::string& url, const std::string& bytes) {
        const std::filesystem::path path = RecordFiles::localFile(url);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    Routepoi& poi() { return route->routepois[1]; }
    PanoramicSphereController* sphere() {
        return object(std::string(PanoramaScene::SPHERE))->getComponent<PanoramicSphereController>();
    }
    void openAndLoad() {
        open<PanoramaScene>();
        running->step(5);
    }
    // The touch begins in one frame and is gone in the next, so that a following call counts as a
    // new touch. The point is the middle of a 1080 by 1920 screen.
    void touch() {
        engine::Input::of(*running).setTouches({engine::Touch{0, {540, 960}, engine::TouchPhase::Began}});
        running->step();
        engine::Input::of(*running).setTouches({});
        running->step();
    }

    std::shared_ptr<Generics::Events::GameEvent> pop;
    std::shared_ptr<RouteObject> route;
    int pops = 0;
};

TEST_F(PanoramaSceneTest, ShowsThePictureAndPlaysTheAudioThenTheFirstTouchFindsThePoiAndLeaves) {
    int foundEvents = 0;
    poi().found.addListener([&] { ++foundEvents; });
    openAndLoad();
    PanoramicSphereController* controller = sphere();
    // Five frames have passed since the scene was loaded, enough for the picture and the sound to
    // be read from the device.
    ASSERT_TRUE(controller->t);
    EXPECT_EQ(controller->t->width(), 8);
    ASSERT_TRUE(controller->mat);
    EXPECT_EQ(controller->mat->getTexture("_MainTex"), controller->t) << "the sphere's own material shows it";
    auto* sound = controller->getComponent<engine::AudioSource>();
    ASSERT_TRUE(sound->clip);
    EXPECT_TRUE(sound->isPlaying());
    ASSERT_TRUE(controller->rt);
    // The screen is 1080 wide and 1920 high; the target swaps the two, so the video is drawn in
    // landscape.
    EXPECT_EQ(controller->rt->targetWidth(), 1920) << "screen height x width";
    EXPECT_EQ(controller->rt->targetHeight(), 1080);
    EXPECT_EQ(controller->rt->depth(), 24);
    EXPECT_EQ(controller->videoCanvas->getComponent<engine::RawImage>()->texture(), controller->rt);
    EXPECT_FALSE(object(std::string(PanoramaScene::VIDEO_CANVAS))->activeSelf());
    EXPECT_FALSE(controller->cameraPlaneVideoPlayer->enabled());
    EXPECT_FALSE(controller->debugPanel->activeSelf()) << "nobody is logged in";

    touch();
    EXPECT_TRUE(poi().wasFound);
    EXPECT_EQ(pops, 1);
    EXPECT_EQ(controller->videoState(), Video::None);
    EXPECT_FALSE(controller->t) << "the picture is released";
    EXPECT_FALSE(controller->mat->mainTexture());

    touch();
    EXPECT_EQ(pops, 1) << "a second touch does nothing";

    // Enabled again, the next touch completes again, but the found POI is not marked twice.
    controller->setEnabled(false);
    controller->setEnabled(true);
    touch();
    EXPECT_EQ(pops, 2);
    EXPECT_EQ(foundEvents, 1);
}

TEST_F(PanoramaSceneTest, TheFinalVideoPlaysOncePreparedAndTheSceneIsLeftAtItsEnd) {
    struct Case {
        const char* name;
        std::string bytes;  // empty: no file at all
        bool touchBeforePrepared;
        Video ending;
        int popsBeforeEnd;
    };
    // The videos have 30 frames at 30 frames a second, so they last one second. The broken file
    // exists but holds plain text, while the missing one is never written.
    const Case cases[] = {
        {"prepared before the touch", testsupport::TestVideo::avi(32, 16, 30, 30), false, Video::Ended, 0},
        {"touched while preparing", testsupport::TestVideo::avi(32, 16, 30, 30), true, Video::Ended, 0},
        {"broken file", "not a video", false, Video::Failed, 1},
        {"missing file", "", true, Video::Failed, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Set after SetUp, which builds a new route, and before the load, during which the
        // controller starts to prepare the video.
        poi().treasure_video_url = VIDEO;
        if (!c.bytes.empty()) file(VIDEO, c.bytes);
        // Loads the scene without the five extra frames of openAndLoad, since the video would have
        // left the Preparing state by then.
        PanoramaScene::registerWith(running->scenes());
        auto loading = running->scenes().loadAsync(std::string(PanoramaScene::NAME));
        ASSERT_TRUE(running->stepUntil([&] { return loading->isDone(); }, 10));
        PanoramicSphereController* controller = sphere();
        if (c.touchBeforePrepared) {
            EXPECT_EQ(controller->videoState(), Video::Preparing);
        } else {
            running->step(5);
            // A broken file has already failed before the touch, so the touch finds nothing to
            // wait for.
            EXPECT_EQ(controller->videoState(), c.ending == Video::Failed ? Video::Failed : Video::Prepared);
        }
        touch();
        EXPECT_TRUE(poi().wasFound);
        if (c.ending == Video::Failed) {
            // With a missing file the touch can come while the state is still Preparing. These
            // frames let the failure arrive, and the scene must then be left without a further
            // touch.
            running->step(3);
            EXPECT_EQ(controller->videoState(), Video::Failed);
            EXPECT_EQ(pops, 1) << "a video that cannot play does not keep the visitor waiting";
            EXPECT_TRUE(logged("The final video cannot be played", engine::LogLevel::Error));
            continue;
        }
        running->stepUntil([&] { return controller->videoState() == Video::Playing; }, 10);
        ASSERT_EQ(controller->videoState(), Video::Playing);
        EXPECT_FALSE(controller->getComponent<engine::AudioSource>()->isPlaying()) << "the audio stops for the video";
        EXPECT_TRUE(object(std::string(PanoramaScene::VIDEO_CANVAS))->activeSelf());
        EXPECT_EQ(pops, c.popsBeforeEnd);
        // The end of the video raises the pop, not a touch. The limit of 200 frames only keeps a
        // stuck video from hanging the test.
        running->stepUntil([&] { return pops > 0; }, 200);
        EXPECT_EQ(controller->videoState(), Video::Ended);
        EXPECT_EQ(pops, 1);
        EXPECT_FALSE(controller->cameraPlaneVideoPlayer->enabled());
    }
}

TEST_F(PanoramaSceneTest, MissingMediaAreLoggedAndTheTouchStillCompletesThePoi) {
    enum Fault { NoTextures, PictureMissing, AudioMissing, AudioNoSound };
    struct Case {
        const char* name;
        Fault fault;
        const char* log;
    };
    // The last three texts include the URL, so the log has to name the file that could not be used
    // and not just report a failure.
    const Case cases[] = {
        {"no textures", NoTextures, "has no texture"},
        {"picture file missing", PictureMissing, ": https://media.example.org/media/panoramas/pierhead-360.png"},
        {"audio file missing", AudioMissing, " https://media.example.org/media/audio/harbour-bells.wav"},
        {"audio is no sound", AudioNoSound, " https://media.example.org/media/audio/harbour-bells.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Breaks one thing per case and leaves the other media whole, so the logged error can be
        // tied to that fault.
        switch (c.fault) {
            case NoTextures: poi().visualAsset.textures.clear(); break;
            case PictureMissing: std::filesystem::remove(RecordFiles::localFile(PICTURE)); break;
            case AudioMissing: std::filesystem::remove(RecordFiles::localFile(AUDIO)); break;
            case AudioNoSound: file(AUDIO, "not a sound"); break;
        }
        openAndLoad();
        EXPECT_TRUE(logged(c.log, engine::LogLevel::Error));
        touch();
        EXPECT_TRUE(poi().wasFound);
        EXPECT_EQ(pops, 1);
    }
}

TEST_F(PanoramaSceneTest, WithoutASelectedRouteOrPoiTheTouchOnlyLeavesTheScene) {
    for (bool withRoute : {false, true}) {
        SCOPED_TRACE(withRoute ? "no POI selected" : "no route selected");
        TearDown();
        SetUp();
        if (withRoute) {
            route->setSelectedPoi(nullptr);
        } else {
            // Clears the route in the container only. The fixture keeps its own pointer, so poi()
            // can still be read at the end to show that it was not marked.
            container->SetSelectedRoute(nullptr);
        }
        openAndLoad();
        EXPECT_TRUE(logged(withRoute ? "No POI is selected" : "No route is selected", engine::LogLevel::Warning));
        EXPECT_FALSE(sphere()->t);
        touch();
        EXPECT_EQ(pops, 1);
        EXPECT_FALSE(poi().wasFound);
    }
}

TEST_F(PanoramaSceneTest, TheDebugPanelShowsOnlyForTheTestAccount) {
    struct Case {
        const char* setting;
        const char* email;  // null: nobody logged in
        bool shown;
    };
    // Only an exact match of a logged-in user shows the panel. In the last row the setting and the
    // email are both empty and therefore equal, which must not count as a match.
    const Case cases[] = {
        {"tester@havenstad.example", "tester@havenstad.example", true},
        {"tester@havenstad.example", "demo@havenstad.example", false},
        {"tester@havenstad.example", nullptr, false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " / " + (c.email ? c.email : "(none)"));
        TearDown();
        SetUp();
        // The override has to follow TearDown, which clears the settings, and come before the
        // scene is opened.
        engine::Settings::shared().setOverride(CompassArrow::TEST_ACCOUNT_SETTING, c.setting);
        if (c.email) {
            auto user = std::make_shared<User>();
            user->email = c.email;
            container->setUser(user);
        }
        openAndLoad();
        EXPECT_EQ(sphere()->debugPanel->activeSelf(), c.shown);
    }
}

}  // namespace
