#pragma once

#include "engine/core/Component.h"

namespace platform {

// The AR session: while this component is enabled the device runs the session (see
// DeviceARSessionSystem). With matchFrameRate on, the engine runs at the camera's rate.
class ARSession : public engine::ComponentOf<ARSession> {
public:
    bool matchFrameRate() const { return matchFrameRate_; }
    void setMatchFrameRate(bool match) { matchFrameRate_ = match; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    bool matchFrameRate_ = false;
};

}  // namespace platform
