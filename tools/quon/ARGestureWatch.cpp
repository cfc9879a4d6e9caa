/*
 * Sets up test objects that answer AR gestures and turns what happens to them into calls of one
 * tell function. The constructor fixes the wall clock, adds a pump that moves it once a frame,
 * asks for taps and builds a cube with a listener for each sample object. Drags, turns, locks and
 * tracking changes arrive as listener events, while a new anchor is found by comparing once a
 * frame before rendering. The callbacks share one heap-held state, and the destructor unhooks the
 * frame callbacks before that state goes.
 */
#include "tools/quon/ARGestureWatch.h"

#include <chrono>
#include <cmath>
#include <optional>
#include <sstream>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/physics/Primitives.h"
#include "placeablestoolkit/gestures/ARGestureManager.h"
#include "placeablestoolkit/lifecycle/ARLifecycleManager.h"
#include "placeablestoolkit/listeners/ARGestureListener.h"
#include "placeablestoolkit/placeables/Placeable.h"
#include "placeablestoolkit/setup/ARSceneSetup.h"

namespace quoncli {

using namespace RerivavOveda::PlaceablesToolkit;

namespace {

// Rounds to three decimals, so 1.23456 becomes 1.235. Adding 0.0 turns a negative zero into a
// plain one: -0.0004 rounds to -0.0 and would otherwise be printed with its sign.
std::vector<double> triple(glm::vec3 v) {
    auto clean = [](float f) { return std::round(static_cast<double>(f) * 1000.0) / 1000.0 + 0.0; };
    return {clean(v.x), clean(v.y), clean(v.z)};
}

std::string trackable(const PoseInfo& pose) {
    if (!pose.trackableId.isValid()) return "no trackable";
    // Stays as it is for a trackable type the switch does not name, so the text always has
    // something in its brackets.
    std::string kind = "plane";
    switch (pose.trackableType) {
        case platform::TrackableType::PlaneWithinPolygon: kind = "within polygon"; break;
        case platform::TrackableType::PlaneWithinBounds: kind = "within bounds"; break;
        case platform::TrackableType::PlaneWithinInfinity: kind = "infinite extension"; break;
        case platform::TrackableType::PlaneEstimated: kind = "estimated"; break;
        default: break;
    }
    return fmt::format("plane {} ({})", pose.trackableId.toString(), kind);
}

// Moves the wall clock by one fixed frame at the start of every frame.
struct FrameClock : engine::FramePump {
    // The cast cuts the frame length down to whole ticks of the system clock, and the same step is
    // then used for each frame.
    explicit FrameClock(double seconds) : step(std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                              std::chrono::duration<double>(seconds))) {}
    void collect() override { engine::Clock::advance(step); }
    // Returns at once: time here comes from the step in collect, so there is nothing to wait for
    // in real time.
    void wait(std::chrono::nanoseconds) override {}
    std::chrono::system_clock::duration step;
};

}  // namespace

// Held through a pointer so that its address stays fixed; the callbacks keep a raw pointer to it.
struct ARGestureWatch::State {
    engine::Engine* engine = nullptr;
    Tell tell;
    std::unique_ptr<FrameClock> clock;
    struct Watched {
        engine::Ref<ARGestureListener> listener;
        std::string name;
        // The last state told for each gesture, which lets a repeated event with the same value be
        // dropped.
        bool dragging = false;
        bool rotating = false;
        // The anchor seen at the last frame check, null while the object has none.
        engine::Ref<platform::ARAnchor> anchor;
    };
    // Each entry is allocated on its own because the listener callbacks point at it, and the
    // vector may move its elements as it grows.
    std::vector<std::unique_ptr<Watched>> objects;
    engine::ListenerId polled = 0;
};

ARGestureWatch::ARGestureWatch(engine::Engine& engine, double frameSeconds, const ARSceneSetup& ar,
                               const std::vector<ARSampleObject>& objects, Tell tell)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.engine = &engine;
    s.tell = std::move(tell);
    s.clock = std::make_unique<FrameClock>(frameSeconds);
    // The clock is frozen at the present time before the pump is added, so the pump's steps start
    // from there.
    engine::Clock::fix(engine::Clock::utcNow());
    engine.addPump(s.clock.get());

    ARGestureManager* manager = ar.gestures;
    State* self = &s;
    manager->RequestPoseForTap(
        [self](const PoseInfo& pose) { self->tell("tap", trackable(pose), triple(pose.pose.position), {}); },
        SubscriptionType::Persistent);

    // Both kinds share this counter: a draggable, a rotatable and another draggable are named
    // "Draggable 1", "Rotatable 2" and "Draggable 3".
    int index = 0;
    for (const ARSampleObject& object : objects) {
        // Any kind other than "draggable" is built as a rotatable cube; parseObject lets just
        // these two words through.
        const bool draggable = object.kind == "draggable";
        const std::string name = fmt::format("{} {}", draggable ? "Draggable" : "Rotatable", ++index);
        engine::GameObject* cube = engine::Primitives::create(engine, engine::PrimitiveType::Cube, nullptr, name);
        cube->transform().setPosition(object.position);
        cube->transform().setLocalScale(glm::vec3(0.3f));
        cube->setTag(draggable ? "Draggable" : "Rotatable");
        auto* listener = cube->addComponent<ARGestureListener>();
        listener->positionTransform = cube;
        listener->rotationTransform = cube;
        listener->PlaceableSettings = std::make_shared<Placeable>();
        listener->m_SessionOrigin = ar.origin;
        listener->m_ARAnchorManager = ar.anchors;
        listener->m_LifecycleManager = ar.lifecycle;
        listener->m_LockByTap = true;
        listener->m_UnlockByLongPress = true;

        auto watched = std::make_unique<State::Watched>();
        State::Watched* w = watched.get();
        w->listener = listener;
        w->name = name;
        // Reads the position when it is called, so a drag's start and end each tell where the cube
        // is at that moment.
        auto where = [w] { return triple(w->listener->transform().position()); };
        listener->OnDragging.addListener([self, w, where](bool on) {
            // Only a change is told: true, true, false gives one start and one end.
            if (on == w->dragging) return;
            w->dragging = on;
            self->tell("drag", w->name + (on ? " start" : " end"), where(), {});
        });
        listener->OnRotating.addListener([self, w](bool on) {
            if (on == w->rotating) return;
            w->rotating = on;
            // The quaternion becomes angles about x, y and z, turned from radians into degrees for
            // the output.
            const glm::vec3 euler = glm::degrees(glm::eulerAngles(w->listener->transform().rotation()));
            self->tell("turn", w->name + (on ? " start" : " end"), {}, triple(euler));
        });
        listener->OnDragLockChanged.addListener(
            [self, w](bool editable) { self->tell("lock", w->name + (editable ? " drag unlocked" : " drag locked"), {}, {}); });
        listener->OnRotateLockChanged.addListener(
            [self, w](bool editable) { self->tell("lock", w->name + (editable ? " turn unlocked" : " turn locked"), {}, {}); });
        listener->OnTrackingStateChanged.addListener([self, w](platform::TrackingState state) {
            self->tell("anchor", w->name + " tracking " + std::string(platform::toString(state)), {}, {});
        });
        s.objects.push_back(std::move(watched));
    }

    // Anchors change inside the listeners; they are read once a frame, after the gestures.
    s.polled = engine.beforeRender.addListener([self] {
        for (const auto& w : self->objects) {
            ARGestureListener* listener = w->listener.get();
            if (!listener || listener->GetAnchor() == w->anchor.get()) continue;
            // Remembered even when it is null. Losing an anchor is thus silent, but the next one
            // counts as new and is told.
            w->anchor = listener->GetAnchor();
            if (!w->anchor) continue;
            const std::string to = listener->AnchorStrategy == AnchorStrategy::Plane
                                       ? "to plane " + listener->TrackableId.toString()
                                       : std::string("to a free anchor");
            self->tell("anchor", w->name + " " + to, triple(w->anchor->transform().position()), {});
        }
    });
}

// Both hooks point into the state, so they are removed while it still exists. The clock is
// released from its fixed time last, after the pump that moved it is gone.
ARGestureWatch::~ARGestureWatch() {
    state_->engine->beforeRender.removeListener(state_->polled);
    state_->engine->removePump(state_->clock.get());
    engine::Clock::reset();
}

// Turns "draggable@1,0.5,-2" into that kind at (1, 0.5, -2). The kind is compared exactly, so
// "Draggable" is refused.
std::optional<ARSampleObject> ARGestureWatch::parseObject(const std::string& text) {
    const auto at = text.find('@');
    if (at == std::string::npos) return std::nullopt;
    ARSampleObject object;
    object.kind = text.substr(0, at);
    if (object.kind != "draggable" && object.kind != "rotatable") return std::nullopt;
    std::istringstream in(text.substr(at + 1));
    char comma1 = 0, comma2 = 0;
    in >> object.position.x >> comma1 >> object.position.y >> comma2 >> object.position.z;
    // Besides a failed number or a wrong separator this refuses leftovers: "1,2,3,4" fails, while
    // spaces after the last number are allowed.
    if (!in || comma1 != ',' || comma2 != ',' || !(in >> std::ws).eof()) return std::nullopt;
    if (!std::isfinite(object.position.x) || !std::isfinite(object.position.y) || !std::isfinite(object.position.z)) {
        return std::nullopt;
    }
    return object;
}

}  // namespace quoncli
