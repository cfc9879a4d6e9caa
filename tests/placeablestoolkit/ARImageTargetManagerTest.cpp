/*
 * Checks how pose requests for reference images are answered, kept and dropped, against a scripted
 * world instead of a real camera. The usual order is play with a timeline, build, the requests,
 * then engine steps, since answers arrive while frames run. Callbacks write to one shared list as
 * caller and x position, so a single comparison shows who was called, in what order and with which
 * pose. Frames are a quarter of a second apart and the first is at time 0, so a timeline entry at
 * 0.5 shows in frame 3 and one at 1 in frame 5.
 */
#include "placeablestoolkit/imagetargets/ARImageTargetManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/media/Texture.h"
#include "engine/web/TextureDownloadHandler.h"
#include "engine/web/WebRequest.h"
#include "platform/ar/ARFramework.h"
#include "platform/ar/ARSession.h"
#include "tests/placeablestoolkit/ARSceneFixture.h"

using namespace RerivavOveda::PlaceablesToolkit;
using platform::Pose;

namespace {

class ARImageTargetManagerTest : public ARSceneFixture {
protected:
    // Every pose a named caller receives, with its x.
    std::vector<std::string> answers;
    // The x is cut to a whole number, so 2.0 and 2.9 would both read "once@2"; the timelines use
    // whole x values to keep poses apart. The name is copied into the callback because a
    // persistent request outlives the argument. The fixture is captured by pointer, so it has to
    // outlive the requests.
    ARImageTargetManager::PoseCallback recorder(const std::string& who) {
        return [this, who](const Pose& pose) { answers.push_back(who + "@" + std::to_string(int(pose.position.x))); };
    }

    std::shared_ptr<engine::Texture> picture() { return std::make_shared<engine::Texture>(8, 8); }

    // Runs a run-time request as a routine of its own host.
    void requestRuntime(std::shared_ptr<const engine::Texture> tex, const std::string& name, float width,
                        const std::string& who, SubscriptionType type = SubscriptionType::OneShot) {
        // The request is a routine that startRoutine drives over engine frames, so a caller has to
        // step the engine before it looks for an answer or an error.
        host()->startRoutine(ar.imageTargets->RequestPoseForRuntimeReferenceImage(tex, name, width, recorder(who), type));
    }

    // Creates the host on first use and keeps it, so several run-time requests in one test are
    // routines of the same component. It needs an engine that can already create objects.
    engine::Component* host() {
        struct Host : engine::ComponentOf<Host> {};
        if (!host_) host_ = engine.createGameObject("Caller")->addComponent<Host>();
        return host_;
    }

private:
    engine::Component* host_ = nullptr;
};

TEST_F(ARImageTargetManagerTest, OneShotAndPersistentRequestsForOneName) {
    play(R"({"library": ["poster", "flyer"], "timeline": [
        {"time": 0, "session": "tracking", "images": [{"name": "poster", "position": [1, 0, 2], "tracking": "Limited"}]},
        {"time": 0.5, "images": [{"name": "poster", "position": [2, 0, 2]}, {"name": "flyer", "position": [9, 0, 2]}]},
        {"time": 1, "images": [{"name": "poster", "position": [3, 0, 2]}]},
        {"time": 1.5, "remove_images": ["poster"]},
        {"time": 2, "images": [{"name": "poster", "position": [4, 0, 2]}]}]})");
    build();
    ar.imageTargets->RequestPoseForReferenceImage("poster", recorder("once"), SubscriptionType::OneShot);
    ar.imageTargets->RequestPoseForReferenceImage("poster", recorder("always"), SubscriptionType::Persistent);
    // This name is in neither the library nor the timeline, so the callback is never called, but
    // the request stays registered and counts in requestCount at the end.
    ar.imageTargets->RequestPoseForReferenceImage("unknown", recorder("nobody"), SubscriptionType::Persistent);
    EXPECT_TRUE(ar.trackedImages->enabled());
    EXPECT_TRUE(ar.session->matchFrameRate());

    // Tracked images are reported in every frame: frames 3 and 4 see poster at 2, 5 and 6
    // at 3; it is lost in frame 7 (which only logs) and found again at 4 in frame 9.
    engine.step(2);
    EXPECT_TRUE(answers.empty()) << "limited tracking answers nobody";
    engine.step(1);
    EXPECT_EQ(answers, (std::vector<std::string>{"once@2", "always@2"}));
    engine.step(7);
    EXPECT_EQ(answers, (std::vector<std::string>{"once@2", "always@2", "always@2", "always@3", "always@3", "always@4",
                                                 "always@4"}));
    // The two persistent requests remain, "always" and "nobody"; the one-shot left with its answer
    // in frame 3.
    EXPECT_EQ(ar.imageTargets->requestCount(), 2u);
    EXPECT_TRUE(engine::Log::contains("[ImageTargetManager] reference image poster lost tracking"));
    // Nobody asked for flyer, so its state changes are logged independently of the requests.
    EXPECT_TRUE(engine::Log::contains("[ImageTargetManager] reference image flyer found tracking"));
}

TEST_F(ARImageTargetManagerTest, ARunTimeImageFetchedAsATextureIsFound) {
    testsupport::TempDir served{"quon-ar-served"};
    // The picture goes the whole way of a downloaded one: encoded to PNG, served over HTTP and
    // decoded by the download handler, instead of being handed over as a ready texture.
    served.write("targets/leaflet.png", engine::Texture(16, 12).encodeToPNG());
    server = std::make_unique<testsupport::FixtureServer>(served.path());
    ASSERT_TRUE(server->start());
    play(R"({"timeline": [{"time": 0, "session": "tracking",
                           "images": [{"name": "leaflet", "position": [5, 0, 1], "rotation": [0, 90, 0]}]}]})");
    build();

    auto request = engine::WebRequest::get(server->url("/targets/leaflet.png"));
    request->setDownloadHandler(std::make_unique<engine::TextureDownloadHandler>());
    request->send();
    // The reply comes from a running server, so the number of frames until it arrives is not
    // fixed; 2000 is only an upper limit.
    ASSERT_TRUE(engine.stepUntil([&] { return request->isDone(); }, 2000));
    ASSERT_EQ(request->result(), engine::WebRequestResult::Success) << request->error();
    auto texture = request->downloadHandlerAs<engine::TextureDownloadHandler>()->texture();
    ASSERT_TRUE(texture);

    // Taken before the request because the manager's own pointer is empty afterwards. The removed
    // detector is only compared by address later on and must not be dereferenced.
    platform::ARTrackedImageManager* builtIn = ar.trackedImages;
    requestRuntime(texture, "leaflet", 0.21f, "leaflet");
    ASSERT_TRUE(engine.stepUntil([&] { return !answers.empty(); }, 40));
    EXPECT_EQ(answers, std::vector<std::string>{"leaflet@5"});
    ASSERT_TRUE(ar.imageTargets->runtimeImageManager());
    EXPECT_EQ(ar.imageTargets->runtimeImageManager()->requestedMaxNumberOfMovingImages(), 10);
    EXPECT_EQ(ar.imageTargets->runtimeLibrary()->count(), 1u);
    EXPECT_FALSE(ar.imageTargets->m_ARTrackedImageManager) << "the built-in detector was removed";
    EXPECT_NE(ar.imageTargets->runtimeImageManager(), builtIn);

    // Later requests enable only the detector there is.
    ar.imageTargets->runtimeImageManager()->setEnabled(false);
    ar.imageTargets->RequestPoseForReferenceImage("leaflet", recorder("again"), SubscriptionType::OneShot);
    // No frame has run since the request, so RequestPoseForReferenceImage itself switches the
    // detector back on, not a later update.
    EXPECT_TRUE(ar.imageTargets->runtimeImageManager()->enabled());
    EXPECT_TRUE(engine::Log::contains("created runtime image manager and added iamage, setting it to enabled"));
}

TEST_F(ARImageTargetManagerTest, TwoRunTimeImagesAskedInOneFrameShareTheSwitchAndTheLibrary) {
    play(R"({"timeline": [{"time": 0, "session": "tracking",
        "images": [{"name": "north", "position": [1, 0, 1]}, {"name": "south", "position": [2, 0, 1]}]}]})");
    build();
    requestRuntime(picture(), "north", 0.3f, "north");
    // Started in the same frame as the first request, so it arrives while the change from the
    // built-in detector to the runtime one may still be under way.
    requestRuntime(picture(), "south", 0.3f, "south");
    engine.step(20);
    // Which of the two images is answered first is not part of what is tested, so the order is
    // taken out before comparing.
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<std::string>{"north@1", "south@2"}));
    EXPECT_EQ(ar.imageTargets->runtimeLibrary()->count(), 2u);
    // One detector in all: the runtime one took the place of the built-in one, and the second
    // request did not create another.
    EXPECT_EQ(engine.findObjectsOfType<platform::ARTrackedImageManager>(true).size(), 1u);
    EXPECT_FALSE(engine::Log::contains("isn't of type runtime"));
}

TEST_F(ARImageTargetManagerTest, AFailedAdditionNamesTheImageAndRegistersNothing) {
    play(R"({"timeline": [{"time": 0, "session": "tracking", "image_adds": "fails",
        "images": [{"name": "torn", "position": [1, 0, 1]}]}]})");
    build();
    struct Row {
        std::shared_ptr<const engine::Texture> texture;
        std::string name;
        float width;
        std::string error;
    };
    // The first three rows are refused for their own arguments, a null texture, a texture without
    // content and a width of 0. Only "torn" has valid arguments, and it fails because the timeline
    // makes add jobs fail.
    for (const Row& row : std::vector<Row>{
             {nullptr, "missing", 0.2f, "Failed to add runtime image missing: no picture"},
             {std::make_shared<engine::Texture>(), "empty", 0.2f, "Failed to add runtime image empty: no picture"},
             {picture(), "flat", 0.0f, "Failed to add runtime image flat: its width is not above 0"},
             {picture(), "torn", 0.2f, "Failed to add runtime image torn: the add job ended in ErrorUnknown"},
         }) {
        SCOPED_TRACE(row.name);
        requestRuntime(row.texture, row.name, row.width, row.name);
        engine.step(6);
        // The captured log is not cleared between rows. Each message contains the row's image
        // name, so a row cannot pass on the error of an earlier one.
        EXPECT_TRUE(engine::Log::contains(row.error, engine::LogLevel::Error));
    }
    // A failed addition also ends its pose request; otherwise four requests would be waiting here
    // for images that can never be detected.
    EXPECT_EQ(ar.imageTargets->requestCount(), 0u);
    EXPECT_EQ(ar.imageTargets->runtimeLibrary()->count(), 0u);
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(engine::Log::contains("setting it to enabled"));
}

TEST_F(ARImageTargetManagerTest, BackEndFailuresEndTheRequestWithTheirMessage) {
    struct Row {
        platform::ImageTrackingSupport support;
        const char* message;
        engine::LogLevel level;
    };
    for (const Row& row : {Row{platform::ImageTrackingSupport::Missing,
                               "Runtime manager has no subsystem. Are you trying to invoke it in the editor?",
                               engine::LogLevel::Warning},
                           Row{platform::ImageTrackingSupport::FixedLibraries,
                               "Current subsystem doesn't support mutable libraries", engine::LogLevel::Error}}) {
        SCOPED_TRACE(row.message);
        engine::Log::clearCaptured();
        platform::ARFramework::device().setImageTracking(row.support);
        // The first row sets the support before the scene is built, the second changes it under
        // the manager that already exists. The second message therefore shows that the support is
        // looked up per request and not kept from the build.
        if (!ar.imageTargets) build();
        requestRuntime(picture(), "poster", 0.2f, "poster");
        engine.step(3);
        EXPECT_TRUE(engine::Log::contains(row.message, row.level));
        EXPECT_EQ(ar.imageTargets->requestCount(), 0u);
    }
}

TEST_F(ARImageTargetManagerTest, RequestsOfADestroyedOwnerAreDropped) {
    play(R"({"library": ["poster"], "timeline": [{"time": 0.5, "session": "tracking",
        "images": [{"name": "poster", "position": [1, 0, 1]}]}]})");
    build();
    engine::GameObject* owner = engine.createGameObject("Placer");
    ar.imageTargets->RequestPoseForReferenceImage("poster", recorder("gone"), SubscriptionType::Persistent, owner);
    ar.imageTargets->RequestPoseForReferenceImage("poster", recorder("kept"), SubscriptionType::Persistent);
    // Both requests are persistent and for the same image, so the owner is the only difference
    // between them. The poster first appears at 0.5, after the owner is gone.
    engine.destroy(owner);
    engine.step(4);
    // Four frames reach 0.75 s and the poster is there in frames 3 and 4, hence two calls for the
    // request without an owner.
    EXPECT_EQ(answers, (std::vector<std::string>{"kept@1", "kept@1"}));
}

TEST_F(ARImageTargetManagerTest, TheEditorSimulatesAnImageEverySecond) {
    engine.application().setPlatform(engine::RuntimePlatform::Editor);
    build();
    ar.imageTargets->m_DebugDistance = 3.0f;
    std::vector<Pose> poses;
    // No world is played and neither name is in a library: the simulation answers whatever name is
    // asked for.
    ar.imageTargets->RequestPoseForReferenceImage("any", [&](const Pose& p) { poses.push_back(p); },
                                                  SubscriptionType::Persistent);
    ar.imageTargets->RequestPoseForReferenceImage("other", recorder("once"), SubscriptionType::OneShot);
    // Eight frames of 0.25 s make 2 s, which gives two simulated images at one a second. The
    // persistent request gets both, the one-shot only the first.
    engine.step(8);
    ASSERT_EQ(poses.size(), 2u);
    // The z is the debug distance set above, so the simulated image lies that far ahead.
    EXPECT_EQ(poses[0].position, glm::vec3(0.0f, -1.2f, 3.0f));
    EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
