/*
 * Plays a scripted AR session in frame steps, all driven by collect. A step first reports a
 * changed capability, then moves checks and installs on, runs or stops the session, finishes
 * scheduled work and lastly calls the frame listeners, so listeners see a world and results
 * already brought up to date. Requests made between steps only queue entries. State changes pass
 * through setState, which raises the event, and the session's clock is kept as an elapsed time
 * plus the engine time at which it would have been zero.
 */
#include "platform/ar/DeviceARSessionSystem.h"

#include <algorithm>
#include <string>
#include <thread>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/settings/Settings.h"
#include "platform/ar/ARSession.h"

namespace platform {

// Lets this class end an operation that callers hold only as engine::AsyncOperation.
class DeviceARSessionSystem::Operation : public engine::AsyncOperation {
public:
    void complete() { markDone(); }
};

DeviceARSessionSystem::DeviceARSessionSystem(engine::Engine& engine) : engine_(&engine) { engine.addPump(this); }

DeviceARSessionSystem::~DeviceARSessionSystem() {
    if (engine_) engine_->removePump(this);
}

void DeviceARSessionSystem::configure(const engine::Settings& settings) {
    if (auto text = settings.get(SUPPORT_SETTING)) {
        if (auto support = parseARDeviceSupport(*text)) {
            support_ = *support;
        } else {
            engine::Log::warning("[AR] unknown " + std::string(SUPPORT_SETTING) +
                                 " (supported, unsupported, needs_install or undetermined)");
        }
    }
    if (auto text = settings.get(IMAGE_TRACKING_SETTING)) {
        if (*text == "supported") {
            imageTracking_ = ImageTrackingSupport::Supported;
        } else if (*text == "missing") {
            imageTracking_ = ImageTrackingSupport::Missing;
        } else if (*text == "fixed_libraries") {
            imageTracking_ = ImageTrackingSupport::FixedLibraries;
        } else {
            engine::Log::warning("[AR] unknown " + std::string(IMAGE_TRACKING_SETTING) +
                                 " (supported, missing or fixed_libraries)");
        }
    }
    if (auto path = settings.get(WORLD_SETTING); path && !path->empty()) {
        std::string reason;
        if (auto script = ARWorldScript::load(*path, &reason)) {
            playWorld(std::move(*script));
        } else {
            engine::Log::warning("[AR] world script refused: " + reason);
        }
    }
    if (auto text = settings.get(INSTALL_SETTING)) {
        if (*text == "succeeds" || *text == "fails") {
            installSucceeds_ = *text == "succeeds";
        } else {
            engine::Log::warning("[AR] unknown " + std::string(INSTALL_SETTING) + " (succeeds or fails)");
        }
    }
}

void DeviceARSessionSystem::setDeviceSupport(ARDeviceSupport support) {
    support_ = support;
    // Kept until the next collect, which raises the event; of several changes before then only the
    // last is reported.
    changedSupport_ = support;
}

std::shared_ptr<engine::AsyncOperation> DeviceARSessionSystem::checkAvailability() {
    ++checks_;
    auto operation = std::make_shared<Operation>();
    pending_.push_back(Pending{operation, false, false});
    return operation;
}

std::shared_ptr<engine::AsyncOperation> DeviceARSessionSystem::install() {
    ++installs_;
    auto operation = std::make_shared<Operation>();
    pending_.push_back(Pending{operation, true, false});
    return operation;
}

// Relies on the declaration order of ARSessionState: a state after Ready is kept, so a check made
// during a session doesn't push it back to Ready.
ARSessionState DeviceARSessionSystem::answerFor(ARDeviceSupport support) const {
    switch (support) {
        case ARDeviceSupport::Supported:
            // A session that already runs stays where it is.
            return state_ > ARSessionState::Ready ? state_ : ARSessionState::Ready;
        case ARDeviceSupport::Unsupported: return ARSessionState::Unsupported;
        case ARDeviceSupport::NeedsInstall: return ARSessionState::NeedsInstall;
        case ARDeviceSupport::Undetermined: return ARSessionState::CheckingAvailability;
    }
    return ARSessionState::None;
}

void DeviceARSessionSystem::setState(ARSessionState state) {
    if (state == state_) return;
    // Stored before the event is raised, so a listener that reads state() gets the new value.
    state_ = state;
    stateChanged_.invoke(ARSessionStateChangedEventArgs{state});
}

NotTrackingReason DeviceARSessionSystem::notTrackingReason() const {
    return running_ ? world_.notTrackingReason() : NotTrackingReason::None;
}

// Sets both values so that the timeline begins at zero whether or not a session is running: a
// running one measures from the new start, a paused one resumes from the zeroed elapsed time.
void DeviceARSessionSystem::restartTimeline() {
    elapsed_ = 0.0;
    timelineStart_ = engine_ ? engine_->time().time : 0.0;
}

void DeviceARSessionSystem::playWorld(ARWorldScript script) {
    world_ = ARWorld(std::move(script));
    // The library is built from the script's names, so it is dropped with the old world and built
    // again when next asked for.
    builtInLibrary_.reset();
    restartTimeline();
    // The script's fingers are timed like its entries: on the session's clock, and not
    // before a session runs.
    if (engine_ && !world_.script().touches.empty()) {
        engine::Input::of(*engine_).play(world_.script().touches, [this] { return running_ ? elapsed_ : -1.0; });
    }
}

const std::shared_ptr<const ReferenceImageLibrary>& DeviceARSessionSystem::builtInLibrary() {
    if (!builtInLibrary_) {
        std::vector<ReferenceImage> images;
        for (const auto& name : world_.script().library) images.push_back(ReferenceImage{name, 0.0f, nullptr});
        builtInLibrary_ = std::make_shared<ReferenceImageLibrary>(std::move(images));
    }
    return builtInLibrary_;
}

// Leaves the running flag alone; the next collect finds the loader off and stops the session.
void DeviceARSessionSystem::deinitializeLoader() {
    loaderInitialized_ = false;
    world_.reset();
    restartTimeline();
}

void DeviceARSessionSystem::sessionEnabled(ARSession& session) {
    // A session is listed once however often it is enabled, so a single disable takes it out. The
    // pointers aren't owned.
    if (std::find(sessions_.begin(), sessions_.end(), &session) == sessions_.end()) sessions_.push_back(&session);
}

void DeviceARSessionSystem::sessionDisabled(ARSession& session) { std::erase(sessions_, &session); }

void DeviceARSessionSystem::addFrameListener(ARFrameListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void DeviceARSessionSystem::removeFrameListener(ARFrameListener* listener) { std::erase(listeners_, listener); }

void DeviceARSessionSystem::schedule(int frames, std::function<void()> done) {
    // At least one frame, so even a request for 0 runs in a later collect and not inside this
    // call.
    work_.push_back(Work{std::max(frames, 1), std::move(done)});
}

bool DeviceARSessionSystem::takeCpuImage() {
    if (cpuImagesOut_ >= CPU_IMAGE_POOL) return false;
    ++cpuImagesOut_;
    return true;
}

void DeviceARSessionSystem::releaseCpuImage() {
    if (cpuImagesOut_ > 0) --cpuImagesOut_;
}

void DeviceARSessionSystem::runSession() {
    if (support_ != ARDeviceSupport::Supported) {
        setState(answerFor(support_));
        return;
    }
    const bool matchFrameRate =
        std::any_of(sessions_.begin(), sessions_.end(), [](const ARSession* s) { return s->matchFrameRate(); });
    // The timeline runs on the engine's (double) clock; a paused session resumes where it was.
    const double now = engine_ ? engine_->time().time : 0.0;
    if (!running_) {
        running_ = true;
        // Shifts the start so that paused time doesn't count: paused at 5 s and resumed at engine
        // time 12, the start becomes 7 and the elapsed time is again 5.
        timelineStart_ = now - elapsed_;
        // Saved only on the change to running, before the camera's rate is written below; saving
        // it in later frames would record that rate instead.
        if (engine_) frameRateBefore_ = engine_->time().targetFrameRate;
    }
    elapsed_ = now - timelineStart_;
    if (engine_ && matchFrameRate) engine_->time().targetFrameRate = CAMERA_FRAME_RATE;
    world_.advance(elapsed_);
    setState(world_.tracking() ? ARSessionState::SessionTracking : ARSessionState::SessionInitializing);
}

void DeviceARSessionSystem::stopSession() {
    if (!running_) return;
    running_ = false;
    if (engine_ && frameRateBefore_ > 0) engine_->time().targetFrameRate = frameRateBefore_;
    // Ready is given directly because answerFor would keep the session state that is being left.
    setState(support_ == ARDeviceSupport::Supported ? ARSessionState::Ready : answerFor(support_));
}

void DeviceARSessionSystem::collect() {
    // A capability change is news only to someone who has had an answer already; before
    // the first check, and during an install, the next answer carries it.
    if (changedSupport_) {
        // Cleared before the event goes out, so a capability set by a listener stays queued for
        // the next frame.
        const ARDeviceSupport support = *std::exchange(changedSupport_, std::nullopt);
        const bool answered = state_ != ARSessionState::None && state_ != ARSessionState::Installing;
        if (answered) setState(answerFor(support));
    }
    // Work asked for by listeners called below waits for the next frame.
    std::vector<Pending> due = std::exchange(pending_, {});
    for (std::size_t i = 0; i < due.size(); ++i) {
        Pending& job = due[i];
        // An install takes this branch only in its first frame and is queued again; the second
        // frame settles it below. On a device that doesn't need one it ends at once with the
        // current answer, like a check.
        if (job.isInstall && !job.installing && support_ == ARDeviceSupport::NeedsInstall) {
            job.installing = true;
            setState(ARSessionState::Installing);
            pending_.push_back(std::move(job));
            continue;
        }
        if (job.isInstall && job.installing) {
            support_ = installSucceeds_ ? ARDeviceSupport::Supported : ARDeviceSupport::Unsupported;
        }
        // The state is set before the operation completes, so whoever waited for the operation
        // finds the answer in state().
        setState(answerFor(support_));
        job.operation->complete();
    }

    // Comes after the jobs, so an install that succeeds in this frame can start an enabled session
    // in the same frame.
    if (loaderInitialized_ && !sessions_.empty()) {
        runSession();
    } else {
        stopSession();
    }
    // Work scheduled by what runs below waits for a later frame.
    std::vector<Work> work = std::exchange(work_, {});
    for (Work& item : work) {
        // Work scheduled for 2 frames goes back with 1 left in the first collect and runs in the
        // second.
        if (--item.frames > 0) {
            work_.push_back(std::move(item));
        } else {
            item.done();
        }
    }
    // Iterates over a copy because a listener may add or remove listeners while being called. The
    // lookup in the live list skips one removed earlier in this loop, whose pointer may no longer
    // be valid; one added meanwhile is first called in the next frame.
    std::vector<ARFrameListener*> listeners = listeners_;
    for (ARFrameListener* listener : listeners) {
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) listener->onARFrame(world_);
    }
}

void DeviceARSessionSystem::wait(std::chrono::nanoseconds maxWait) { std::this_thread::sleep_for(maxWait); }

}  // namespace platform
