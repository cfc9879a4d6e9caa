/*
 * On start, looks up the mesh renderer on its own object and gives it the fixed sorting layer and
 * order; without a renderer it only logs a warning.
 */
#include "app/shared/SortingLayerSetter.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void SortingLayerSetter::start() {
    m_MeshRenderer = getComponent<engine::MeshRenderer>();
    if (!m_MeshRenderer) {
        engine::Log::warning("No meshrenderer found..");
        return;
    }
    engine::Log::info("Setting sorting layer of " + gameObject()->name() + " to " + MAP_LAYER);
    m_MeshRenderer->setSortingLayerName(MAP_LAYER);
    m_MeshRenderer->setSortingOrder(MAP_ORDER);
}
