/*
 * Plays AR worlds written as JSON through a session and the managers on its origin, and checks
 * planes, raycasts, anchors, images, camera pictures and touches frame by frame. A script is
 * parsed, handed to the device session system, and then advanced by engine steps; the managers
 * turn its entries into objects and change events. Script times count on the session's own clock,
 * which stands still while the session is disabled. The first step with a running session is time
 * 0 and each later one adds 0.25 s, so an entry at time t shows after 4t + 1 steps: one at 0.5
 * needs three.
 */
#include "platform/ar/ARWorldScript.h"

#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/media/Texture.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScreenCapture.h"
#include "platform/ar/ARAnchorManager.h"
#include "platform/ar/ARCameraManager.h"
#include "platform/ar/ARFramework.h"
#include "platform/ar/ARPlaneManager.h"
#include "platform/ar/ARRaycastManager.h"
#include "platform/ar/ARSession.h"
#include "platform/ar/ARSessionOrigin.h"
#include "platform/ar/ARTrackedImageManager.h"
#include "platform/ar/CpuImageConversion.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

// A session with an origin that carries every manager, on a fixed clock of 0.25 s frames.
class ARWorldTest : public testing::Test {
protected:
    ARWorldTest() : engine(device.path()) {
        engine.useFixedClock(0.25);
        session = engine.createGameObject("AR Session")->addComponent<ARSession>();
        engine::GameObject* originObject = engine.createGameObject("AR Session Origin");
        originObject->addComponent<ARSessionOrigin>();
        planes = originObject->addComponent<ARPlaneManager>();
        raycasts = originObject->addComponent<ARRaycastManager>();
        anchors = originObject->addComponent<ARAnchorManager>();
        images = originObject->addComponent<ARTrackedImageManager>();
        camera = engine.createGameObject("AR Camera", &originObject->transform())->addComponent<ARCameraManager>();
        // The latest event replaces lastChange and removedIds, while notifications gains one entry
        // per event, so its size is the number of events so far. The ids are copied inside the
        // callback, where the removed planes can still be read.
        planes->planesChanged.addListener([this](const ARPlanesChangedEventArgs& e) {
            notifications.push_back(engine.time().frameCount);
            lastChange = e;
            removedIds.clear();
            for (ARPlane* plane : e.removed) removedIds.push_back(plane->trackableId());
        });
    }

    // A failed ASSERT returns from this helper only, not from the test that called it, so a bad
    // script is reported here and the test runs on without its world. The session time of the
    // script starts with the next step of an enabled session.
    void play(const std::string& json) {
        std::string reason;
        auto script = ARWorldScript::parse(json, scripts.path(), &reason);
        ASSERT_TRUE(script) << reason;
        ARFramework::device().playWorld(std::move(*script));
    }

    testsupport::TempDir device{"quon-ar-world"};
    testsupport::TempDir scripts{"quon-ar-scripts"};
    engine::Engine engine;
    // These pointers are borrowed: the components were created through the engine's game objects,
    // and nothing here deletes them.
    ARSession* session = nullptr;
    ARPlaneManager* planes = nullptr;
    ARRaycastManager* raycasts = nullptr;
    ARAnchorManager* anchors = nullptr;
    ARTrackedImageManager* images = nullptr;
    ARCameraManager* camera = nullptr;
    std::vector<std::uint64_t> notifications;
    ARPlanesChangedEventArgs lastChange;  // removed planes are gone after their frame
    std::vector<TrackableId> removedIds;
};

TEST(ARWorldScriptTest, RefusesOutsideInputWithTheReason) {
    testsupport::TempDir folder{"quon-ar-refused"};
    folder.write("inside.png", engine::Texture(1, 1).encodeToPNG());
    std::filesystem::create_directories(folder / "sub");
    // The link's own path is relative, has no ".." and lies in the folder, so it can only be
    // refused by following it to its target outside.
    std::filesystem::create_symlink("/etc/hostname", folder / "sub/link.png");
    // A valid plane, so that in the row using it the wrong session value is the one thing left to
    // refuse.
    const std::string plane = R"({"id": 1, "polygon": [[0,0],[1,0],[0,1]]})";
    struct Row {
        std::string json;
        std::string reason;
    };
    // Each row holds a script and a fragment that must occur somewhere in the reason, most often
    // the path to the bad value with its index. Some values are refused for their range, not their
    // form: 1e39 is a proper JSON number but exceeds the largest float, about 3.4e38, and the
    // pause [2, 1] ends before it starts.
    for (const Row& row : std::vector<Row>{
             {"[1, 2]", "not a JSON object"},
             {R"({"timeline": [{"time": 1, "camera_position": [0, 1e39, 0]}]})",
              "timeline[0].camera_position: not a finite number"},
             {R"({"timeline": [{"time": 1, "camera_position": [0, 1]}]})", "needs 3 numbers"},
             {R"({"timeline": [{"time": -1}]})", "timeline[0].time"},
             {R"({"timeline": [{"planes": [{"id": 1, "polygon": [[0,0],[1,0]]}]}]})",
              "timeline[0].planes[0].polygon: needs at least 3 points"},
             {R"({"timeline": [{"planes": [{"id": 0, "polygon": [[0,0],[1,0],[0,1]]}]}]})", "planes[0].id"},
             {R"({"timeline": [{}, {"planes": [)" + plane + R"(], "session": "maybe"}]})", "timeline[1].session"},
             {R"({"timeline": [{"images": [{"name": "a", "tracking": "Good"}]}]})", "unknown value \"Good\""},
             {R"({"timeline": [{"picture": "../inside.png"}]})", "no \"..\""},
             {R"({"timeline": [{"picture": "/etc/hostname"}]})", "relative to the script's folder"},
             {R"({"timeline": [{"picture": "sub/link.png"}]})", "inside the script's folder"},
             {R"({"timeline": [{"picture": "missing.png"}]})", "cannot read missing.png"},
             {R"({"touches": [{"time": 1, "tap": [1, 2]}, {"time": 1}]})", "touches[1]: needs exactly one"},
             {R"({"marker": {"start": "later"}})", "marker.start"},
             {R"({"marker": {"delay": -1}})", "marker.delay"},
             {R"({"marker": {"pauses": [[2, 1]]}})", "marker.pauses[0]: times of 0 or more"},
             {R"({"marker": {"pauses": [[1]]}})", "marker.pauses[0]: needs [from, until]"},
         }) {
        SCOPED_TRACE(row.json);
        std::string reason;
        EXPECT_FALSE(ARWorldScript::parse(row.json, folder.path(), &reason));
        EXPECT_NE(reason.find(row.reason), std::string::npos) << reason;
    }
    std::string reason;
    // The entries are written with time 3 first. Parsing sorts them, so the picture's entry moves
    // from index 0 to index 1, and it also loads the picture, whose width can be read at once.
    auto fine = ARWorldScript::parse(R"({"timeline": [{"time": 3, "picture": "inside.png"}, {"time": 1}]})",
                                     folder.path(), &reason);
    ASSERT_TRUE(fine) << reason;
    ASSERT_EQ(fine->timeline.size(), 2u);
    EXPECT_EQ(fine->timeline[0].time, 1.0);  // in time order
    EXPECT_EQ(fine->timeline[1].picture->width(), 1);
}

TEST_F(ARWorldTest, TheScriptsTouchesArePlayedOnTheSessionsClock) {
    play(R"({"touches": [{"time": 0.5, "tap": [10, 20], "duration": 0.25}]})");
    // Four frames are one second of engine time, past the tap at 0.5. If touches ran on the
    // engine's clock, the tap would be over before the session is enabled and the phases expected
    // below would be missing.
    session->setEnabled(false);
    engine::Input& input = engine::Input::of(engine);
    engine.step(4);
    EXPECT_EQ(input.touchCount(), 0) << "no session, no session time";
    session->setEnabled(true);
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        engine.step();
        seen.push_back(input.touches().empty() ? "-" : std::string(engine::toString(input.touches()[0].phase)));
    }
    // Session time 0, 0.25, 0.5 (down), 0.75 (up), 1.
    EXPECT_EQ(seen, (std::vector<std::string>{"-", "-", "Began", "Ended", "-"}));
}

TEST_F(ARWorldTest, DefaultWorldTracksAfterOneSecondAndFindsTheFloorAfterTwoInOneNotification) {
    DeviceARSessionSystem& ar = ARFramework::device();
    std::vector<ARSessionState> states;
    ar.stateChanged().addListener([&](const ARSessionStateChangedEventArgs& e) { states.push_back(e.state); });

    engine.step();
    EXPECT_EQ(ar.state(), ARSessionState::SessionInitializing);
    EXPECT_EQ(ar.notTrackingReason(), NotTrackingReason::Initializing);
    // Session time is 0 after the first step, so tracking at 1.0 takes four more frames; 20 is
    // only the limit that stops a wait that would not end.
    engine.stepUntil([&] { return ar.state() == ARSessionState::SessionTracking; }, 20);
    EXPECT_DOUBLE_EQ(ar.sessionTime(), 1.0);
    EXPECT_EQ(ar.notTrackingReason(), NotTrackingReason::None);
    EXPECT_TRUE(notifications.empty());

    // Twelve frames take session time from 1 to 4 s, well past the floor's arrival, so a second
    // notification for an unchanged floor would be counted.
    engine.step(12);
    ASSERT_EQ(notifications.size(), 1u);
    ASSERT_EQ(lastChange.added.size(), 1u);
    const ARPlane* floor = planes->getPlane(ARWorldScript::DEFAULT_FLOOR_ID);
    ASSERT_EQ(lastChange.added[0], floor);
    EXPECT_FLOAT_EQ(floor->centerPose().position.y, -1.3f);
    EXPECT_EQ(floor->extents(), glm::vec2(2.0f, 2.0f));
    EXPECT_EQ(floor->alignment(), PlaneAlignment::HorizontalUp);

    session->setEnabled(false);
    engine.step();
    EXPECT_EQ(ar.state(), ARSessionState::Ready);
    EXPECT_EQ(states, (std::vector<ARSessionState>{ARSessionState::SessionInitializing, ARSessionState::SessionTracking,
                                                   ARSessionState::Ready}));

    // Without the loader nothing runs, and the world is forgotten: the floor goes.
    ar.deinitializeLoader();
    // Enabling the session is not enough while the loader is gone: the state stays Ready, and the
    // step reports the floor as removed.
    session->setEnabled(true);
    engine.step();
    EXPECT_EQ(ar.state(), ARSessionState::Ready);
    EXPECT_EQ(removedIds, std::vector<TrackableId>{ARWorldScript::DEFAULT_FLOOR_ID});
    // Back again, the world plays from its start, at the camera's frame rate when asked.
    session->setMatchFrameRate(true);
    ar.initializeLoader();
    engine.step();
    EXPECT_EQ(ar.state(), ARSessionState::SessionInitializing);
    // The clock starts over at 0 instead of going on from the time reached before the loader was
    // removed.
    EXPECT_EQ(ar.sessionTime(), 0.0);
    EXPECT_EQ(engine.time().targetFrameRate, DeviceARSessionSystem::CAMERA_FRAME_RATE);
    session->setEnabled(false);
    engine.step();
    EXPECT_EQ(engine.time().targetFrameRate, 60);
}

TEST_F(ARWorldTest, PlaneUpdatesAndRemovalsAreReportedOncePerFrame) {
    // Two entries share the time 0.5, one updating plane 1 and one removing plane 2. Both are
    // applied in the same frame and must arrive together in a single event, not one event each.
    play(R"({"timeline": [
        {"time": 0, "session": "tracking", "planes": [{"id": 1, "polygon": [[-1,-1],[-1,1],[1,1],[1,-1]]},
                                                       {"id": 2, "polygon": [[-1,-1],[-1,1],[1,1]]}]},
        {"time": 0.5, "planes": [{"id": 1, "center": [0, -1, 0], "polygon": [[-1,-1],[-1,1],[1,1]], "tracking": "Limited"}]},
        {"time": 0.5, "remove_planes": [2]},
        {"time": 1, "session": "not_tracking"}]})");
    engine.step();
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_EQ(lastChange.added.size(), 2u);
    engine.step(2);
    ASSERT_EQ(notifications.size(), 2u);
    ASSERT_EQ(lastChange.updated.size(), 1u);
    EXPECT_EQ(lastChange.updated[0]->trackingState(), TrackingState::Limited);
    EXPECT_EQ(removedIds, std::vector<TrackableId>{(TrackableId{2, 0})});
    engine.step();
    EXPECT_EQ(planes->trackables().size(), 1u);
    EXPECT_EQ(ARFramework::device().notTrackingReason(), NotTrackingReason::None);
    // These steps take session time from 0.75 to 1.25, past the loss of tracking at 1. The state
    // is the same as at start-up, but the reason is now Relocalizing, because this session has
    // tracked before; the first start gives Initializing.
    engine.step(2);
    EXPECT_EQ(ARFramework::device().state(), ARSessionState::SessionInitializing);
    EXPECT_EQ(ARFramework::device().notTrackingReason(), NotTrackingReason::Relocalizing);
}

TEST_F(ARWorldTest, RaycastsHitByTypeFlagsNearestFirstFromTheSidePlanesFace) {
    // The planes are stacked: the estimated one at height 1, the triangle at 0 and the large
    // square at -2. The triangle's long side runs where x + z = 0, so (-0.5, -0.5) lies inside,
    // while (0.8, 0.8) lies outside it but still within its box from -1 to 1.
    play(R"({"timeline": [{"time": 0, "session": "tracking", "planes": [
        {"id": 1, "center": [0, 0, 0], "polygon": [[-1,-1],[1,-1],[-1,1]]},
        {"id": 2, "center": [0, -2, 0], "polygon": [[-5,-5],[-5,5],[5,5],[5,-5]]},
        {"id": 3, "center": [0, 1, 0], "polygon": [[-5,-5],[-5,5],[5,5],[5,-5]], "estimated": true}]}]})");
    engine.step();
    const TrackableType inside = TrackableType::PlaneWithinPolygon | TrackableType::PlaneWithinBounds;
    struct Row {
        const char* what;
        glm::vec3 origin;
        glm::vec3 direction;
        TrackableType mask;
        std::vector<std::pair<std::uint64_t, TrackableType>> hits;
    };
    using T = TrackableType;
    // A hit carries only the narrowest type that fits: a point in the polygon is also in the box,
    // yet it is reported as PlaneWithinPolygon alone. Rays starting at height 0.5 and going down
    // never meet the estimated plane above them. The ray from height 3 meets the planes at
    // distances 2, 3 and 5, which gives the order 3, 1, 2. The ray from below crosses the same
    // heights but comes from the back, so it hits nothing.
    for (const Row& row : std::vector<Row>{
             {"inside the triangle", {-0.5f, 0.5f, -0.5f}, {0, -1, 0}, inside,
              {{1, T::PlaneWithinPolygon}, {2, T::PlaneWithinPolygon}}},
             {"outside the triangle, inside its box", {0.8f, 0.5f, 0.8f}, {0, -1, 0}, inside,
              {{1, T::PlaneWithinBounds}, {2, T::PlaneWithinPolygon}}},
             {"beyond the box", {3, 0.5f, 0}, {0, -1, 0}, inside, {{2, T::PlaneWithinPolygon}}},
             {"beyond the box, infinite allowed", {3, 0.5f, 0}, {0, -1, 0}, T::Planes,
              {{1, T::PlaneWithinInfinity}, {2, T::PlaneWithinPolygon}}},
             {"from above the estimated plane", {-0.2f, 3, -0.2f}, {0, -1, 0}, T::Planes,
              {{3, T::PlaneEstimated}, {1, T::PlaneWithinPolygon}, {2, T::PlaneWithinPolygon}}},
             {"from below", {-0.5f, -3, -0.5f}, {0, 1, 0}, T::Planes, {}},
             {"parallel", {0, 0.5f, 0}, {1, 0, 0}, T::Planes, {}},
         }) {
        SCOPED_TRACE(row.what);
        std::vector<ARRaycastHit> hits;
        // The return value must agree with the list: true exactly when there is at least one hit.
        EXPECT_EQ(raycasts->raycast(engine::Ray(row.origin, row.direction), hits, row.mask), !row.hits.empty());
        ASSERT_EQ(hits.size(), row.hits.size());
        for (std::size_t i = 0; i < hits.size(); ++i) {
            EXPECT_EQ(hits[i].trackableId.subId1, row.hits[i].first);
            EXPECT_EQ(hits[i].hitType, row.hits[i].second);
        }
    }
    std::vector<ARRaycastHit> hits;
    raycasts->raycast(engine::Ray({-0.5f, 0.5f, -0.5f}, {0, -1, 0}), hits, inside);
    EXPECT_FLOAT_EQ(hits[0].distance, 0.5f);
    EXPECT_EQ(hits[0].pose.position, glm::vec3(-0.5f, 0.0f, -0.5f));
}

TEST_F(ARWorldTest, AnchorsFollowTheScriptedTrackingAndCreationFailures) {
    play(R"({"timeline": [
        {"time": 0, "session": "tracking", "planes": [{"id": 7, "center": [0, -1, 0], "polygon": [[0,0],[1,0],[0,1]]}]},
        {"time": 0.5, "anchor_tracking": "Limited"},
        {"time": 1, "anchor_creation": "fails"}]})");
    // The script is loaded but no frame has run, so its time 0 entry with "tracking" has not been
    // applied.
    EXPECT_EQ(anchors->addAnchor(Pose{}), nullptr);  // the session does not track yet
    engine.step();
    ARAnchor* free = anchors->addAnchor(Pose{{1, 2, 3}});
    // Attaching puts the anchor under the plane's transform, yet its position still reads as the
    // pose passed in.
    ARAnchor* attached = anchors->attachAnchor(planes->getPlane({7, 0}), Pose{{0, -1, 0.5f}});
    ASSERT_TRUE(free && attached);
    EXPECT_EQ(free->trackingState(), TrackingState::Tracking);
    EXPECT_EQ(attached->transform().parent(), &planes->getPlane({7, 0})->transform());
    EXPECT_EQ(attached->transform().position(), glm::vec3(0, -1, 0.5f));
    EXPECT_EQ(anchors->getAnchor(free->trackableId()), free);
    EXPECT_NE(free->trackableId(), attached->trackableId());

    engine.step(2);
    EXPECT_EQ(free->trackingState(), TrackingState::Limited);
    // Session time reaches 1.0 here. From then on new anchors are refused, while those made
    // earlier stay and can still be removed.
    engine.step(2);
    EXPECT_EQ(anchors->addAnchor(Pose{}), nullptr);
    // Only the first removal succeeds. The removed anchor's id is read once more below, so the
    // object has to last until the next step; after that step the test no longer touches it.
    EXPECT_TRUE(anchors->removeAnchor(free));
    EXPECT_FALSE(anchors->removeAnchor(free));
    EXPECT_EQ(anchors->getAnchor(free->trackableId()), nullptr);
    engine.step();
    EXPECT_EQ(anchors->trackables(), std::vector<ARAnchor*>{attached});
}

TEST_F(ARWorldTest, ImagesAreReportedFromTheLibraryInUseWhileEnabled) {
    // Both images are in view from time 0, but only the poster is in the library, so the flyer
    // must stay unreported until a library holds it.
    play(R"({"library": ["poster"], "timeline": [{"time": 0, "session": "tracking",
        "images": [{"name": "poster", "position": [0, 0, 2]}, {"name": "flyer", "position": [1, 0, 2]}]}]})");
    std::vector<std::string> added;
    images->trackedImagesChanged.addListener([&](const ARTrackedImagesChangedEventArgs& e) {
        for (auto* image : e.added) added.push_back(image->referenceImage().name);
    });
    images->setEnabled(false);
    engine.step(2);
    EXPECT_TRUE(added.empty());
    // The poster's entry was applied while the manager was disabled. Enabling it reports the image
    // as added on the next frame, so nothing seen in the meantime is lost.
    images->setEnabled(true);
    engine.step();
    EXPECT_EQ(added, std::vector<std::string>{"poster"});

    // A run-time library: the job ends a few frames later and only then is its image found.
    auto library = images->createRuntimeLibrary();
    ASSERT_TRUE(library);
    images->setReferenceLibrary(library);
    auto picture = std::make_shared<engine::Texture>(4, 4);
    auto job = library->scheduleAddImageJob(picture, "flyer", 0.2f);
    // A width of 0 is refused through the job's status, not by a null job, and adds nothing: the
    // count below stays at 1.
    auto badWidth = library->scheduleAddImageJob(picture, "wide", 0.0f);
    engine.step(MutableRuntimeReferenceImageLibrary::ADD_JOB_FRAMES - 1);
    EXPECT_FALSE(job->isDone());
    engine.step();
    EXPECT_EQ(job->status(), AddReferenceImageJob::Status::Success);
    EXPECT_EQ(badWidth->status(), AddReferenceImageJob::Status::ErrorInvalidImage);
    EXPECT_EQ(library->count(), 1u);
    // The finished job only fills the library; the manager needs one more frame to report the
    // flyer. The poster is not added again, as the new library does not hold it.
    engine.step();
    EXPECT_EQ(added, (std::vector<std::string>{"poster", "flyer"}));

    DeviceARSessionSystem& ar = ARFramework::device();
    // The levels differ in what is left: with fixed libraries the back end stays but no run-time
    // library can be created, and with Missing the back end is gone too. Both take effect without
    // a step.
    ar.setImageTracking(ImageTrackingSupport::FixedLibraries);
    EXPECT_TRUE(images->hasBackEnd());
    EXPECT_FALSE(images->createRuntimeLibrary());
    ar.setImageTracking(ImageTrackingSupport::Missing);
    EXPECT_FALSE(images->hasBackEnd());
}

TEST_F(ARWorldTest, CameraPicturesConvertMirroredFromASmallPool) {
    // Two pixels of different colour, red on the left and blue on the right, are the smallest
    // picture on which mirroring shows.
    engine::Texture picture(2, 1);
    picture.setPixel(0, 0, {255, 0, 0, 255});
    picture.setPixel(1, 0, {0, 0, 255, 255});
    scripts.write("frames/one.png", picture.encodeToPNG());
    play(R"({"timeline": [{"time": 0, "session": "tracking", "picture": "frames/one.png",
                           "camera_position": [0, 1.5, 0]},
                          {"time": 1, "picture_conversion": "fails"}]})");
    EXPECT_EQ(camera->tryAcquireLatestCpuImage(), nullptr);
    engine.step();
    EXPECT_EQ(camera->transform().position(), glm::vec3(0, 1.5f, 0));
    // The running camera is what a screen capture shows behind the UI, unmirrored.
    engine::Screen::of(engine).setResolution(4, 2);
    EXPECT_EQ(engine::ScreenCapture::CaptureScreenshotAsTexture(engine)->pixel(0, 0), (engine::Texture::Color32{255, 0, 0, 255}));
    // With the camera off, the capture falls back to opaque black at once, without a step.
    camera->setEnabled(false);
    EXPECT_EQ(engine::ScreenCapture::CaptureScreenshotAsTexture(engine)->pixel(0, 0), (engine::Texture::Color32{0, 0, 0, 255}));
    camera->setEnabled(true);

    auto image = camera->tryAcquireLatestCpuImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 2);
    auto conversion = image->convertAsync(CpuImageTransformation::MirrorAboutVerticalAxis);
    EXPECT_FALSE(conversion->isDone());
    engine.step();
    ASSERT_EQ(conversion->status(), CpuImageConversion::Status::Ready);
    // The result has three bytes per pixel and no alpha, so two pixels give six bytes. Mirrored,
    // blue (0, 0, 255) comes before red (255, 0, 0).
    EXPECT_EQ(conversion->data(), (std::vector<std::uint8_t>{0, 0, 255, 255, 0, 0}));

    // The image acquired above counts towards the pool, so the list starts with it. Acquiring then
    // goes on until null is returned, which happens once CPU_IMAGE_POOL images are out.
    std::vector<std::shared_ptr<CpuImage>> held{image};
    while (auto more = camera->tryAcquireLatestCpuImage()) held.push_back(more);
    EXPECT_EQ(held.size(), static_cast<std::size_t>(DeviceARSessionSystem::CPU_IMAGE_POOL));
    // Disposing gives the slot back even though the list still holds a pointer to the image;
    // letting go of the pointer is not needed.
    held.back()->dispose();
    EXPECT_TRUE(camera->tryAcquireLatestCpuImage());

    // Session time goes from 0.25 to 1.25, past the entry at 1 that makes conversions fail. The
    // same image converted well before, so the failure comes from the script and not from the
    // picture.
    engine.step(4);
    auto failing = image->convertAsync(CpuImageTransformation::None);
    engine.step();
    EXPECT_EQ(failing->status(), CpuImageConversion::Status::Failed);
}

}  // namespace
