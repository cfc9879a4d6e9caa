#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/FramePump.h"
#include "platform/ar/ARDeviceSupport.h"
#include "platform/ar/ARWorld.h"
#include "platform/ar/IARSessionSystem.h"
#include "platform/ar/ReferenceImageLibrary.h"

namespace engine {
class Engine;
class Settings;
}  // namespace engine

namespace platform {

class ARSession;

// What the device calls at the start of each frame, after the world has moved on: the
// framework's managers while they are enabled.
class ARFrameListener {
public:
    virtual ~ARFrameListener() = default;
    virtual void onARFrame(const ARWorld& world) = 0;
};

// Whether the device has an image-tracking back end ("device.ar_image_tracking").
enum class ImageTrackingSupport {
    Supported,       // "supported": run-time libraries can grow
    Missing,         // "missing": no back end at all
    FixedLibraries,  // "fixed_libraries": only the built-in library
};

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
//
// Sessions: while the loader is initialised and an ARSession component is enabled on a
// supported device, the session runs and plays the scripted world (ARWorldScript, from the
// setting "device.ar_world" or playWorld; the default world otherwise) on the engine's
// scaled time since the session started: SessionInitializing until the world tracks, then
// SessionTracking. A disabled session pauses in Ready; deinitialising the loader also
// forgets what the world has shown, so the next session plays it from the start.
class DeviceARSessionSystem : public IARSessionSystem, public engine::FramePump {
public:
    static constexpr std::string_view SUPPORT_SETTING = "device.ar_support";
    static constexpr std::string_view INSTALL_SETTING = "device.ar_install";
    static constexpr std::string_view WORLD_SETTING = "device.ar_world";
    static constexpr std::string_view IMAGE_TRACKING_SETTING = "device.ar_image_tracking";
    // The camera's frame rate, which a session that matches frame rates gives the engine.
    static constexpr int CAMERA_FRAME_RATE = 30;

    DeviceARSessionSystem() = default;
    explicit DeviceARSessionSystem(engine::Engine& engine);
    DeviceARSessionSystem(const DeviceARSessionSystem&) = delete;
    DeviceARSessionSystem& operator=(const DeviceARSessionSystem&) = delete;
    ~DeviceARSessionSystem() override;

    // Takes the capability (and the world script) from the settings; unknown texts or a
    // refused script keep the current value and log a warning.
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
    NotTrackingReason notTrackingReason() const override;

    // The world ------------------------------------------------------------------------
    // Replaces the world; it plays from its start in the next frame. Its touches are played
    // as the engine's input, on the session's clock.
    void playWorld(ARWorldScript script);
    const ARWorld& world() const { return world_; }
    // The app's built-in reference images: the world script's "library".
    const std::shared_ptr<const ReferenceImageLibrary>& builtInLibrary();
    bool sessionRunning() const { return running_; }
    // Seconds of the world's timeline played so far.
    double sessionTime() const { return elapsed_; }

    // The loader of the framework's device service; initialised at start, as the app's
    // build asks for.
    bool loaderInitialized() const { return loaderInitialized_; }
    void initializeLoader() { loaderInitialized_ = true; }
    void deinitializeLoader();

    ImageTrackingSupport imageTracking() const { return imageTracking_; }
    void setImageTracking(ImageTrackingSupport support) { imageTracking_ = support; }

    // For the framework's components ----------------------------------------------------
    void sessionEnabled(ARSession& session);
    void sessionDisabled(ARSession& session);
    void addFrameListener(ARFrameListener* listener);
    void removeFrameListener(ARFrameListener* listener);
    // Background work of the framework (image additions, picture conversions): done() runs
    // at the start of the frame `frames` frames from now, before the managers look.
    void schedule(int frames, std::function<void()> done);
    // The camera's small pool of CPU images: false when every one is out.
    bool takeCpuImage();
    void releaseCpuImage();
    static constexpr int CPU_IMAGE_POOL = 4;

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
    void runSession();
    void stopSession();
    void restartTimeline();

    engine::Engine* engine_ = nullptr;
    ARDeviceSupport support_ = ARDeviceSupport::Supported;
    std::optional<ARDeviceSupport> changedSupport_;
    bool installSucceeds_ = true;
    ARSessionState state_ = ARSessionState::None;
    engine::Event<const ARSessionStateChangedEventArgs&> stateChanged_;
    std::vector<Pending> pending_;
    int checks_ = 0;
    int installs_ = 0;

    ARWorld world_;
    std::shared_ptr<const ReferenceImageLibrary> builtInLibrary_;
    bool loaderInitialized_ = true;
    bool running_ = false;
    double elapsed_ = 0.0;
    double timelineStart_ = 0.0;
    int frameRateBefore_ = 0;
    std::vector<ARSession*> sessions_;
    std::vector<ARFrameListener*> listeners_;
    struct Work {
        int frames;
        std::function<void()> done;
    };
    std::vector<Work> work_;
    ImageTrackingSupport imageTracking_ = ImageTrackingSupport::Supported;
    int cpuImagesOut_ = 0;
};

}  // namespace platform
