#pragma once

#include <string>

#include "engine/core/Component.h"
#include "platform/ar/DeviceARSessionSystem.h"

namespace platform {

// Base of the framework's managers: while enabled it hears from the device at the start of
// every frame (onARFrame), and the trackables it makes are children of the session
// origin's "Trackables" object (or of its own object when there is no origin above it).
class ARTrackableManager : public engine::Component, public ARFrameListener {
public:
    DeviceARSessionSystem& device() const;

protected:
    void onEnable() override;
    void onDisable() override;
    // A new object under the trackables' parent.
    engine::GameObject* createTrackableObject(const std::string& name);
};

}  // namespace platform
