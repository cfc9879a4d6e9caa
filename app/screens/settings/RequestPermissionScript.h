#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

// Asks for the camera permission and starts the marker-based AR SDK once it is granted.
class RequestPermissionScript : public engine::ComponentOf<RequestPermissionScript> {
public:
    bool mVuforiaInitialized = false;
    engine::Event<> mInvokeWHenInitialized;

    void InitializeVuforia();

protected:
    void start() override;
    void update() override;
};
