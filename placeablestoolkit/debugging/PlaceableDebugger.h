#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "placeablestoolkit/lifecycle/ARLifecycleManager.h"
#include "placeablestoolkit/lifecycle/ARLifecycleState.h"
#include "placeablestoolkit/managers/ARPlaceablesManager.h"
#include "placeablestoolkit/managers/IPlaceablesManager.h"
#include "placeablestoolkit/placeables/Placeable.h"
#include "utilities/GameEvent.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace RerivavOveda::PlaceablesToolkit {

// Places a fixed list of placeables for testing, once: at start, or when the lifecycle
// reaches m_LifecycleTrigger. Each placement ends before the next starts, except that an
// image target (which may never be seen) lets the next one start a frame later. Destroyed,
// it takes away what it placed without telling the manager's listeners.
class PlaceableDebugger : public engine::ComponentOf<PlaceableDebugger> {
public:
    using GameEvent = Utilities::SOArchitecture::Events::GameEvent;
    static constexpr const char* MANAGER_TAG = "PlaceablesManager";

    engine::Ref<ARLifecycleManager> m_LifecycleManager;
    engine::Ref<ARPlaceablesManager> m_PlaceablesManager;
    ARLifecycleState m_LifecycleTrigger = ARLifecycleState::PlanesFound;
    std::vector<std::shared_ptr<Placeable>> m_Placeables;
    std::shared_ptr<GameEvent> m_OnModelPlaced;
    bool m_AutoPlace = false;
    std::vector<engine::Ref<engine::GameObject>> m_Instances;
    bool m_Initialised = false;
    engine::Scene* m_ActiveScene = nullptr;

protected:
    void start() override;
    void onDestroy() override;

private:
    void Place();
    engine::Routine PlaceInOrder();
    // Marks the placement done and raises m_OnModelPlaced.
    IPlaceablesManager::PlacedCallback makeCallback(std::shared_ptr<bool> done);
};

}  // namespace RerivavOveda::PlaceablesToolkit
