#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/FramePump.h"
#include "platform/ar/ARDeviceSupport.h"
#include "platform/ar/IARSessionSystem.h"

namespace engine {
class Engine;
class Settings;
}  // namespace engine

namespace platform {

// The device's AR session framework, headless. What the device supports is a capability
// set per run: from the settings "device.ar_support" (supported | unsupported |
// needs_install | undetermined; default supported) and "device.ar_install" (succeeds |
// fails; default succeeds), or by setDeviceSupport/setInstallSucceeds.
//
// Attached to an engine it is one of the run loop's pumps: work asked for in one frame is
// done at the start of the next one. A check takes one frame; an install takes two (the
// first moves to Installing). A successful install makes the device supported, a failed
// one unsupported. A capability changed after a check is reported on the next frame as a
// state change, the way the framework tells a caller who is waiting for an answer.
// Without an engine, collect() drives it.
class DeviceARSessionSystem : public IARSessionSystem, public engine::FramePump {
public:
    static constexpr std::string_view SUPPORT_SETTING = "device.ar_support";
    static constexpr std::string_view INSTALL_SETTING = "device.ar_install";

    DeviceARSessionSystem() = default;
    explicit DeviceARSessionSystem(engine::Engine& engine);
    DeviceARSessionSystem(const DeviceARSessionSystem&) = delete;
    DeviceARSessionSystem& operator=(const DeviceARSessionSystem&) = delete;
    ~DeviceARSessionSystem() override;

    // Takes the capability from the settings; unknown texts keep the current value and log
    // a warning.
    void configure(const engine::Settings& settings);

    ARDeviceSupport deviceSupport() const { return support_; }
    void setDeviceSupport(ARDeviceSupport support);
    bool installSucceeds() const { return installSucceeds_; }
    void setInstallSucceeds(bool succeeds) { installSucceeds_ = succeeds; }

    // How many checks and installs have been asked for.
    int checkCount() const { return checks_; }
    int installCount() const { return installs_; }

    ARSessionState state() const override { return state_; }
    std::shared_ptr<engine::AsyncOperation> checkAvailability() override;
    std::shared_ptr<engine::AsyncOperation> install() override;
    engine::Event<const ARSessionStateChangedEventArgs&>& stateChanged() override { return stateChanged_; }

    void collect() override;
    void wait(std::chrono::nanoseconds maxWait) override;

private:
    class Operation;
    struct Pending {
        std::shared_ptr<Operation> operation;
        bool isInstall = false;
        bool installing = false;  // an install's first frame has passed
    };

    void setState(ARSessionState state);
    ARSessionState answerFor(ARDeviceSupport support) const;

    engine::Engine* engine_ = nullptr;
    ARDeviceSupport support_ = ARDeviceSupport::Supported;
    std::optional<ARDeviceSupport> changedSupport_;
    bool installSucceeds_ = true;
    ARSessionState state_ = ARSessionState::None;
    engine::Event<const ARSessionStateChangedEventArgs&> stateChanged_;
    std::vector<Pending> pending_;
    int checks_ = 0;
    int installs_ = 0;
};

}  // namespace platform
