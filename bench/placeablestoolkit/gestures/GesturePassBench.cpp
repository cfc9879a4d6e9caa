// The gesture manager's per-frame pass in a busy AR scene, against the frame budget of a
// 60 fps display: one centre-screen request, 50 downward requests and a drag, over 30
// planes of 64-point polygons and 500 colliders. CPU time of the pass alone, per frame.
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Primitives.h"
#include "placeablestoolkit/gestures/ARGestureManager.h"
#include "placeablestoolkit/lifecycle/ARLifecycleManager.h"
#include "placeablestoolkit/listeners/ARGestureListener.h"
#include "placeablestoolkit/setup/ARSceneSetup.h"
#include "platform/ar/ARFramework.h"

using namespace RerivavOveda::PlaceablesToolkit;

namespace {

constexpr int kPlanes = 30;
constexpr int kPolygonPoints = 64;
constexpr int kColliders = 500;
constexpr int kDownward = 50;
constexpr int kFrames = 600;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// Processor time of the whole process, not wall time: waiting costs nothing, but work done by its
// other threads between two readings is counted.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Planes in a 6 x 5 grid a little apart in height, each a 64-point circle of 0.8 m.
platform::ARWorldScript busyWorld() {
    platform::ARWorldScript script;
    platform::ARScriptEntry entry;
    entry.time = 0.0;
    entry.tracking = true;
    entry.cameraRotation = glm::quat(glm::radians(glm::vec3(30.0f, 0.0f, 0.0f)));
    for (int i = 0; i < kPlanes; ++i) {
        platform::ARScriptPlane plane;
        // Ids start at 1 and differ per plane.
        plane.id = platform::TrackableId{static_cast<std::uint64_t>(i + 1), 0};
        // Six columns and five rows, 1 m apart: plane 8 is in column 2 of row 1, at (-0.5, -1.38,
        // 1.5). With a radius of 0.8 m neighbouring circles overlap, so a point can lie over
        // several planes at different heights.
        plane.pose.position = {-2.5f + static_cast<float>(i % 6), -1.3f - 0.01f * static_cast<float>(i),
                               0.5f + static_cast<float>(i / 6)};
        for (int k = 0; k < kPolygonPoints; ++k) {
            const float a = 2.0f * 3.14159265f * static_cast<float>(k) / kPolygonPoints;
            plane.boundary.push_back({0.8f * std::cos(a), 0.8f * std::sin(a)});
        }
        entry.planes.push_back(plane);
    }
    script.timeline.push_back(entry);
    return script;
}

}  // namespace

int main() {
    engine::Log::setEcho(false);
    // The process id keeps runs at the same time out of each other's folder.
    const std::filesystem::path device =
        std::filesystem::temp_directory_path() / ("quon-bench-gestures-" + std::to_string(::getpid()));
    std::filesystem::remove_all(device);
    // Declared outside the block so that the engine is destroyed before its device folder is
    // removed, and the result outlives it.
    double perFrameMs = 0.0;
    {
        engine::Engine engine(device);
        engine.useFixedClock(1.0 / 60.0);
        platform::ARFramework::deviceOf(engine).playWorld(busyWorld());
        ARSceneSetup ar = ARSceneSetup::build(engine);
        ARGestureManager* manager = ar.gestures;
        // The pass is timed on its own, so the run loop does not run it.
        manager->setEnabled(false);

        for (int i = 0; i < kColliders; ++i) {
            engine::GameObject* box = engine::Primitives::create(engine, engine::PrimitiveType::Cube);
            // Twenty boxes to a row, 25 rows, with seven heights in turn: box 45 stands at (-1.5,
            // -1.05, 0.9).
            box->transform().setPosition({-3.0f + 0.3f * static_cast<float>(i % 20), -1.2f + 0.05f * static_cast<float>(i % 7),
                                          0.5f + 0.2f * static_cast<float>(i / 20)});
            box->transform().setLocalScale(glm::vec3(0.1f));
        }
        engine::GameObject* chair = engine::Primitives::create(engine, engine::PrimitiveType::Cube, nullptr, "Chair");
        chair->transform().setPosition({0.0f, -1.15f, 2.25f});
        chair->transform().setLocalScale(glm::vec3(0.3f));
        // The tag, the collider and the listener make the chair the target of the drag; the check
        // after the loop fails if it has not moved.
        chair->setTag("Draggable");
        auto* listener = chair->addComponent<ARGestureListener>();
        listener->positionTransform = chair;
        listener->rotationTransform = chair;

        int answers = 0;
        manager->RequestPoseForScreenPos({540.0f, 960.0f}, [&answers](const PoseInfo&) { ++answers; });
        for (int i = 0; i < kDownward; ++i) {
            // The points run diagonally over the grid at height 0, above every plane: request 10
            // starts at (-1.5, 0, 1.3), and the last at (2.4, 0, 4.42).
            const glm::vec3 above{-2.5f + 0.1f * static_cast<float>(i), 0.0f, 0.5f + 0.08f * static_cast<float>(i)};
            manager->requestPoseForCoordinate(above, [&answers](const PoseInfo&) { ++answers; }, RequestType::LowestPlane,
                                              SubscriptionType::Persistent);
        }
        // Planes have to be found before the timed loop, since its first frame already begins the
        // drag and counts on answers.
        engine.stepUntil([&] { return ar.lifecycle->State() == ARLifecycleState::PlanesFound; }, 600);

        engine::Input& input = engine::Input::of(engine);
        double cpu = 0.0;
        for (int frame = 0; frame < kFrames; ++frame) {
            // The finger swings between x = 290 and 790, once in about 126 frames, so 600 frames
            // hold nearly five swings. It starts at 540, as the sine of 0 is 0.
            const float x = 540.0f + 250.0f * std::sin(static_cast<float>(frame) * 0.05f);
            // One finger id throughout, begun once and never lifted, keeps this a single drag.
            input.setTouches({{0, {x, 1045.0f}, frame == 0 ? engine::TouchPhase::Began : engine::TouchPhase::Moved}});
            engine.step();
            engine::Log::clearCaptured();  // the log keeps every line; clearing it is not the pass's work
            // The engine step and the log clearing stay outside the two readings; only the pass
            // lies between them.
            const double start = cpuSeconds();
            manager->ProcessFrame();
            cpu += cpuSeconds() - start;
        }
        // Guards against timing a pass that did nothing. The drag must still be tracked, the chair
        // must be at least 1 cm from its start, and the 51 requests must have answered on average
        // once a frame: 600 * 51 = 30,600 answers.
        if (manager->m_TrackingTouchInfo.size() != 1 || answers < kFrames * (kDownward + 1) ||
            glm::distance(chair->transform().position(), glm::vec3(0.0f, -1.15f, 2.25f)) < 0.01f) {
            std::fprintf(stderr, "gesture pass bench: the scene did not answer as set up (%d answers)\n", answers);
            return 1;
        }
        // Seconds over all frames become milliseconds per frame: 0.6 s over 600 frames is 1 ms, a
        // ratio of 0.06 to the 16.7 ms budget.
        perFrameMs = cpu / kFrames * 1000.0;
    }
    std::filesystem::remove_all(device);
    std::printf("figure gesture-pass-vs-frame-budget ratio %.4f (ours %.3f ms, frame budget %.1f ms)\n",
                perFrameMs / kFrameBudgetMs, perFrameMs, kFrameBudgetMs);
    return 0;
}
