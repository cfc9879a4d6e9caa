#pragma once

#include <memory>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Event.h"
#include "platform/ar/ARSessionState.h"
#include "platform/ar/ARTrackingTypes.h"

namespace platform {

// The AR session framework as the app's start-up sees it: the session state, the
// availability check, the install of the framework's device service, and the state-change
// notification. Operations complete on a later frame, on the engine's thread; a routine
// co_awaits them and then reads state(). Listeners of stateChanged are called on the
// engine's thread, at the start of a frame, once per change.
class IARSessionSystem {
public:
    virtual ~IARSessionSystem() = default;

    virtual ARSessionState state() const = 0;
    // Finds out whether the device supports the framework; when it ends, state() is
    // Unsupported, NeedsInstall, Ready (or later, when a session already runs), or still
    // CheckingAvailability when the device cannot tell yet.
    virtual std::shared_ptr<engine::AsyncOperation> checkAvailability() = 0;
    // Installs what the device lacks; when it ends, state() tells the outcome.
    virtual std::shared_ptr<engine::AsyncOperation> install() = 0;
    virtual engine::Event<const ARSessionStateChangedEventArgs&>& stateChanged() = 0;
    // Why a running session does not track; None while it tracks or does not run.
    virtual NotTrackingReason notTrackingReason() const = 0;
};

}  // namespace platform
