#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

// Keeps the marker SDK's camera in continuous autofocus: set once the SDK has started and
// again whenever the camera resumes from a pause.
class VuforiaAutoFocus : public engine::ComponentOf<VuforiaAutoFocus> {
public:
protected:
    void start() override;
    void onDestroy() override;

private:
    void OnVuforiaStarted();
    void OnPaused(bool paused);
    void focus();

    bool registered_ = false;
    engine::ListenerId started_ = 0;
    engine::ListenerId paused_ = 0;
};
