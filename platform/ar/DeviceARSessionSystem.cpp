#include "platform/ar/DeviceARSessionSystem.h"

#include <string>
#include <thread>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"

namespace platform {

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
    state_ = state;
    stateChanged_.invoke(ARSessionStateChangedEventArgs{state});
}

void DeviceARSessionSystem::collect() {
    // A capability change is news only to someone who has had an answer already; before
    // the first check, and during an install, the next answer carries it.
    if (changedSupport_) {
        const ARDeviceSupport support = *std::exchange(changedSupport_, std::nullopt);
        const bool answered = state_ != ARSessionState::None && state_ != ARSessionState::Installing;
        if (answered) setState(answerFor(support));
    }
    // Work asked for by listeners called below waits for the next frame.
    std::vector<Pending> due = std::exchange(pending_, {});
    for (std::size_t i = 0; i < due.size(); ++i) {
        Pending& job = due[i];
        if (job.isInstall && !job.installing && support_ == ARDeviceSupport::NeedsInstall) {
            job.installing = true;
            setState(ARSessionState::Installing);
            pending_.push_back(std::move(job));
            continue;
        }
        if (job.isInstall && job.installing) {
            support_ = installSucceeds_ ? ARDeviceSupport::Supported : ARDeviceSupport::Unsupported;
        }
        setState(answerFor(support_));
        job.operation->complete();
    }
}

void DeviceARSessionSystem::wait(std::chrono::nanoseconds maxWait) { std::this_thread::sleep_for(maxWait); }

}  // namespace platform
