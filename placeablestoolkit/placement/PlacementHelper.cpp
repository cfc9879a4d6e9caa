/*
 * Turns a list of configurations into running placements. Enabling starts a routine that waits a
 * frame and walks the list; each entry reaches Place directly or through a lifecycle callback.
 * Place hands the placeable to the manager, whose callback comes back through OnPlaced, and the
 * list kept by Place tells onDisable what to destroy.
 */
#include "placeablestoolkit/placement/PlacementHelper.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineWaits.h"
#include "engine/core/SceneManager.h"
#include "placeablestoolkit/lifecycle/ARLifecycleManager.h"
#include "placeablestoolkit/managers/ARPlaceablesManager.h"

namespace RerivavOveda::PlaceablesToolkit {

void PlacementHelper::awake() {
    // This is the scene the helper itself belongs to, which need not be the engine's active one.
    // References set beforehand win over the searches below.
    m_ActiveScene = gameObject()->scene();
    if (!m_PlaceablesManager) m_PlaceablesManager = engine().findObjectOfType<ARPlaceablesManager>();
    if (!m_LifecycleManager) m_LifecycleManager = engine().findObjectOfType<ARLifecycleManager>();
}

void PlacementHelper::onEnable() {
    if (m_PlaceOnEnable) startRoutine(PlaceConfigs());
}

engine::Routine PlacementHelper::PlaceConfigs() {
    co_await engine::NextFrame{};
    PlaceEach();
}

void PlacementHelper::PlaceEach() {
    for (const PlacementConfig& config : m_PlacementConfigs) {
        if (!config.m_Placeable) continue;
        if (config.m_AutoPlace) {
            Place(config.m_Placeable);
        } else if (ARLifecycleManager* lifecycle = m_LifecycleManager.get()) {
            // The state may be reached long after this call, so the callback holds a checked
            // reference instead of a bare this.
            engine::Ref<PlacementHelper> self(this);
            lifecycle->AwaitLifecycleState(
                config.m_LifecycleTrigger,
                [self, asset = config.m_Placeable] {
                    // The copy is made when the callback runs, so it takes the asset's fields as
                    // they are then, and the placement marks the copy placed, not the shared
                    // asset.
                    if (self) self->Place(std::make_shared<Placeable>(*asset));
                },
                SubscriptionType::OneShot, gameObject());
        }
    }
}

void PlacementHelper::Place(std::shared_ptr<Placeable> m_Placeable) {
    // Remembered even when there is no manager to place it; onDisable skips such entries because
    // they are never marked placed.
    m_Placeables.push_back(m_Placeable);
    ARPlaceablesManager* manager = m_PlaceablesManager.get();
    if (!manager) return;
    engine::Ref<PlacementHelper> self(this);
    startRoutine(manager->InstantiatePlaceable(m_Placeable, [self](engine::GameObject* instance) {
        if (self) self->OnPlaced(instance);
    }));
}

void PlacementHelper::OnPlaced(engine::GameObject* instance) {
    // Only roots move between scenes: an anchored instance (an image target's too) hangs
    // under its anchor, which stays where the session keeps it.
    if (instance && !instance->transform().parent() && m_ActiveScene && instance->scene() != m_ActiveScene) {
        engine().scenes().moveGameObjectToScene(instance, m_ActiveScene);
    }
    // Raised for every callback from the manager, also when it brings no instance or the object
    // did not have to move.
    if (m_OnModelPlaced) m_OnModelPlaced->Raise();
}

void PlacementHelper::onDisable() {
    if (!m_DestroyOnDisable) return;
    ARPlaceablesManager* manager = m_PlaceablesManager.get();
    if (!manager) return;
    for (const auto& p : m_Placeables) {
        if (p->IsPlaced()) manager->DestroyPlaceable(p);
    }
}

}  // namespace RerivavOveda::PlaceablesToolkit
