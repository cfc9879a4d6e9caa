#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "platform/ar/ARAnchorManager.h"
#include "platform/ar/ARPlaneManager.h"

namespace RerivavOveda::PlaceablesToolkit {

// Two switches for testers: the detected planes' mesh visualisation and the anchors'
// renderers are shown, each frame, exactly while their switch is on. Both start off.
//
// An anchor's renderer is the one on the anchor's own object: placed content hangs under
// its anchor, and its renderers are the content's, which the switch leaves alone.
class PlaceablesDebugController : public engine::ComponentOf<PlaceablesDebugController> {
public:
    engine::Ref<platform::ARPlaneManager> m_PlaneManager;
    engine::Ref<platform::ARAnchorManager> m_ARAnchorManager;
    bool m_VisualisingPlanes = false;
    bool m_VisualisingAnchors = false;

    void OnTogglePlaneVisualisation() { m_VisualisingPlanes = !m_VisualisingPlanes; }
    void OnToggleAnchorVisualisation() { m_VisualisingAnchors = !m_VisualisingAnchors; }

protected:
    void update() override;
};

}  // namespace RerivavOveda::PlaceablesToolkit
