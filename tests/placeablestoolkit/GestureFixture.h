#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/FramePump.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Primitives.h"
#include "placeablestoolkit/gestures/ARGestureManager.h"
#include "placeablestoolkit/lifecycle/ARLifecycleManager.h"
#include "placeablestoolkit/listeners/ARGestureListener.h"
#include "platform/ar/ARAnchorManager.h"
#include "tests/placeablestoolkit/ARSceneFixture.h"

// The AR scene on 50 ms frames with the wall clock moving along with them, its gesture
// manager (taps under 250 ms, long presses over 1 s) and a camera at the
// origin looking straight down. Screen 1080 x 1920: its centre looks at (0, y, 0) below.
class GestureFixture : public ARSceneFixture {
protected:
    static constexpr double FRAME = 0.05;
    static constexpr glm::vec2 CENTER{540.0f, 960.0f};
    static constexpr const char* FLOOR = R"({"timeline": [{"time": 0, "session": "tracking",
        "camera_position": [0, 0, 0], "camera_rotation": [90, 0, 0],
        "planes": [{"id": 1, "center": [0, -1.3, 0], "polygon": [[-3,-3],[-3,3],[3,3],[3,-3]]}]}]})";

    GestureFixture() {
        engine.useFixedClock(FRAME);
        engine::Clock::fix(std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 365 * 50));
        engine::Clock::setLocalOffset(std::chrono::minutes(0));
        engine.addPump(&clock);
    }
    ~GestureFixture() override {
        engine.removePump(&clock);
        engine::Clock::reset();
    }

    void start(const std::string& world = FLOOR) {
        play(world);
        build();
        manager = ar.gestures;
        engine.step(2);
    }

    engine::Input& input() { return engine::Input::of(engine); }

    // One frame with this one touch.
    void touch(engine::TouchPhase phase, glm::vec2 at, int finger = 0) {
        input().setTouches({{finger, at, phase}});
        engine.step();
    }
    void lift() { input().setTouches({}); }
    void tap(glm::vec2 at) {
        touch(engine::TouchPhase::Began, at);
        touch(engine::TouchPhase::Ended, at);
        lift();
    }

    // A 0.3 m cube at (x, -1, z) tagged for a gesture, with an AR listener that moves and
    // turns the cube itself.
    RerivavOveda::PlaceablesToolkit::ARGestureListener* cube(const char* name, const char* tag, float x = 0,
                                                            float z = 0) {
        engine::GameObject* go = engine::Primitives::create(engine, engine::PrimitiveType::Cube, nullptr, name);
        go->transform().setPosition({x, -1.0f, z});
        go->transform().setLocalScale(glm::vec3(0.3f));
        go->setTag(tag);
        auto* listener = go->addComponent<RerivavOveda::PlaceablesToolkit::ARGestureListener>();
        listener->positionTransform = go;
        listener->rotationTransform = go;
        listener->m_ARAnchorManager = ar.anchors;
        listener->m_LifecycleManager = ar.lifecycle;
        listener->m_SessionOrigin = ar.origin;
        return listener;
    }

    RerivavOveda::PlaceablesToolkit::ARGestureManager* manager = nullptr;

private:
    struct WallClock : engine::FramePump {
        void collect() override { engine::Clock::advance(std::chrono::milliseconds(50)); }
        void wait(std::chrono::nanoseconds) override {}
    } clock;
};
