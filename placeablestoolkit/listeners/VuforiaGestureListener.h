#pragma once

#include "placeablestoolkit/listeners/AbstractGestureListener.h"

namespace RerivavOveda::PlaceablesToolkit {

// The listener of content shown on marker targets: it moves and turns its targets and
// never anchors.
class VuforiaGestureListener : public engine::ComponentOf<VuforiaGestureListener, AbstractGestureListener> {
public:
    void OnPositionAdjust(const PoseInfo& p) override;
    void OnRotationAdjust(float x, float y, float z) override;
    void OnRotationAdjust(const PoseInfo& pi) override;
};

}  // namespace RerivavOveda::PlaceablesToolkit
