#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/MeshRenderer.h"

// Puts the mesh renderer of its object on the map's sorting layer, above the map itself.
class SortingLayerSetter : public engine::ComponentOf<SortingLayerSetter> {
public:
    static constexpr const char* MAP_LAYER = "MapUI";
    static constexpr int MAP_ORDER = 1000;

    engine::Ref<engine::MeshRenderer> m_MeshRenderer;

protected:
    void start() override;
};
