#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class PoiPlacement;

// Starts the POI placement once the marker SDK runs: the marker mode's counterpart of the
// scene event that starts it in the plane-based mode. Disabling the component lets the next
// enabling start it again (the placement itself ignores a second start).
class VuforiaController : public engine::ComponentOf<VuforiaController> {
public:
    bool mLoaded = false;
    engine::Ref<PoiPlacement> placement;

protected:
    void update() override;
    void onDisable() override;
};
