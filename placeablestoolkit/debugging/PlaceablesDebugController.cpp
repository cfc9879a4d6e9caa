/*
 * Applies the two tester switches to the planes and anchors currently tracked. The switches are
 * written out every frame and not at the moment of toggling, so planes and anchors found later
 * take the current setting too; a manager that is not set skips its half.
 */
#include "placeablestoolkit/debugging/PlaceablesDebugController.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Renderer.h"
#include "platform/ar/ARAnchor.h"
#include "platform/ar/ARPlane.h"
#include "platform/ar/ARPlaneMeshVisualizer.h"

namespace RerivavOveda::PlaceablesToolkit {

void PlaceablesDebugController::update() {
    if (m_PlaneManager) {
        for (platform::ARPlane* plane : m_PlaneManager->trackables()) {
            if (auto* visual = plane->getComponent<platform::ARPlaneMeshVisualizer>()) visual->setEnabled(m_VisualisingPlanes);
        }
    }
    if (m_ARAnchorManager) {
        for (platform::ARAnchor* anchor : m_ARAnchorManager->trackables()) {
            if (auto* renderer = anchor->getComponent<engine::Renderer>()) renderer->setEnabled(m_VisualisingAnchors);
        }
    }
}

}  // namespace RerivavOveda::PlaceablesToolkit
