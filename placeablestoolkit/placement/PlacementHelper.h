#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "placeablestoolkit/lifecycle/ARLifecycleManager.h"
#include "placeablestoolkit/managers/ARPlaceablesManager.h"
#include "placeablestoolkit/placement/PlacementConfig.h"
#include "utilities/GameEvent.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace RerivavOveda::PlaceablesToolkit {

// Lets a scene declare, without code, what it wants placed and when. A frame after it is
// enabled it places each configuration: at once with the configured asset itself, or with
// a fresh copy once the lifecycle reaches the configuration's state. Placed objects that are
// roots of another scene move into its own scene; m_OnModelPlaced is raised after each
// placement. Disabled, it destroys what it placed (placeables still waiting stay so).
class PlacementHelper : public engine::ComponentOf<PlacementHelper> {
public:
    using GameEvent = Utilities::SOArchitecture::Events::GameEvent;

    bool m_PlaceOnEnable = true;
    bool m_DestroyOnDisable = true;
    std::vector<PlacementConfig> m_PlacementConfigs;
    engine::Ref<ARLifecycleManager> m_LifecycleManager;
    engine::Ref<ARPlaceablesManager> m_PlaceablesManager;
    std::shared_ptr<GameEvent> m_OnModelPlaced;
    std::vector<std::shared_ptr<Placeable>> m_Placeables;
    engine::Scene* m_ActiveScene = nullptr;

    engine::Routine PlaceConfigs();
    // Starts placing p as a routine of the helper and remembers it.
    void Place(std::shared_ptr<Placeable> m_Placeable);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    // The configurations in order, once the frame after enabling has come.
    void PlaceEach();
    void OnPlaced(engine::GameObject* instance);
};

}  // namespace RerivavOveda::PlaceablesToolkit
