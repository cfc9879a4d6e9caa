#pragma once

#include <memory>

#include "placeablestoolkit/lifecycle/ARLifecycleState.h"
#include "placeablestoolkit/placeables/Placeable.h"

namespace RerivavOveda::PlaceablesToolkit {

// One placeable a scene wants placed: right away (the asset itself), or once the lifecycle
// reaches a state (a fresh copy of the asset, made then).
struct PlacementConfig {
    ARLifecycleState m_LifecycleTrigger = ARLifecycleState::Scanning;
    bool m_AutoPlace = false;
    std::shared_ptr<Placeable> m_Placeable;
};

}  // namespace RerivavOveda::PlaceablesToolkit
