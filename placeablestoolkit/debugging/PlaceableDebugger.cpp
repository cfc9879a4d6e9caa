/*
 * Looks up the manager by tag and the lifecycle by type, then places the configured list one entry
 * after another. start either calls Place directly or leaves that to a lifecycle callback, and
 * m_Initialised lets the list run once. PlaceInOrder gives the manager a callback that sets a
 * shared flag and, except for image targets, waits on that flag before it goes on.
 */
#include "placeablestoolkit/debugging/PlaceableDebugger.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineWaits.h"
#include "placeablestoolkit/lifecycle/ARLifecycleManager.h"
#include "placeablestoolkit/managers/ARPlaceablesManager.h"

namespace RerivavOveda::PlaceablesToolkit {

void PlaceableDebugger::start() {
    m_ActiveScene = gameObject()->scene();
    m_Instances.clear();
    if (engine::GameObject* tagged = engine().findWithTag(MANAGER_TAG)) {
        // A manager set beforehand is kept only when no object carries the tag.
        m_PlaceablesManager = tagged->getComponent<ARPlaceablesManager>();
    }
    m_LifecycleManager = engine().findObjectOfType<ARLifecycleManager>();
    if (m_AutoPlace) {
        Place();
    } else if (ARLifecycleManager* lifecycle = m_LifecycleManager.get()) {
        engine::Ref<PlaceableDebugger> self(this);
        lifecycle->AwaitLifecycleState(
            m_LifecycleTrigger,
            [self] {
                if (self) self->Place();
            },
            SubscriptionType::OneShot, gameObject());
    }
}

void PlaceableDebugger::Place() {
    if (m_Initialised) return;
    m_Initialised = true;
    startRoutine(PlaceInOrder());
}

engine::Routine PlaceableDebugger::PlaceInOrder() {
    for (std::size_t i = 0; i < m_Placeables.size(); ++i) {
        // Fetched again on every turn, because the manager can go away while the routine waits;
        // the remaining entries are then skipped.
        ARPlaceablesManager* manager = m_PlaceablesManager.get();
        const std::shared_ptr<Placeable> p = m_Placeables[i];
        if (!manager || !p) continue;
        // Shared between the routine and the callback, so an image target that is found long after
        // the loop moved on still writes to a live flag.
        auto done = std::make_shared<bool>(false);
        startRoutine(manager->InstantiatePlaceable(p, makeCallback(done)));
        if (p->m_PlacementStrategy == PlacementStrategy::ImageTarget) {
            co_await engine::NextFrame{};
        } else {
            // Also over when the template can make nothing: such a placement ends at once.
            const engine::WaitUntil finished{[done, p] { return *done || !p->m_Prefab; }};
            co_await finished;
        }
    }
}

IPlaceablesManager::PlacedCallback PlaceableDebugger::makeCallback(std::shared_ptr<bool> done) {
    engine::Ref<PlaceableDebugger> self(this);
    return [self, done](engine::GameObject*) {
        *done = true;
        if (self && self->m_OnModelPlaced) self->m_OnModelPlaced->Raise();
    };
}

void PlaceableDebugger::onDestroy() {
    for (const auto& p : m_Placeables) {
        if (!p || !p->IsPlaced()) continue;
        if (engine::GameObject* instance = p->GetInstance()) engine().destroy(instance);
        // The instance is destroyed through the engine and not the manager, so the placeable has
        // to be marked here.
        p->SetNotPlaced();
    }
}

}  // namespace RerivavOveda::PlaceablesToolkit
