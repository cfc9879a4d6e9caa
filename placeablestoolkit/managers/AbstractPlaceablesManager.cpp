/*
 * Keeps the added and removed events for the concrete managers and carries out the shared removal
 * of a placed instance. An event object comes into being when its accessor is first called, and
 * raising one that was never asked for does nothing.
 */
#include "placeablestoolkit/managers/AbstractPlaceablesManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "placeablestoolkit/placeables/Placeable.h"

namespace RerivavOveda::PlaceablesToolkit {

namespace {
std::unique_ptr<PlaceableEvent> copyOf(const std::unique_ptr<PlaceableEvent>& event) {
    // An event nobody has asked for stays absent in the copy too.
    return event ? std::make_unique<PlaceableEvent>(*event) : nullptr;
}
}  // namespace

AbstractPlaceablesManager::AbstractPlaceablesManager(const AbstractPlaceablesManager& other)
    : engine::Component(other),
      IPlaceablesManager(other),
      _OnPlaceableAdded(copyOf(other._OnPlaceableAdded)),
      _OnPlaceableRemoved(copyOf(other._OnPlaceableRemoved)) {}

PlaceableEvent& AbstractPlaceablesManager::OnPlaceableAdded() {
    if (!_OnPlaceableAdded) _OnPlaceableAdded = std::make_unique<PlaceableEvent>();
    return *_OnPlaceableAdded;
}

PlaceableEvent& AbstractPlaceablesManager::OnPlaceableRemoved() {
    if (!_OnPlaceableRemoved) _OnPlaceableRemoved = std::make_unique<PlaceableEvent>();
    return *_OnPlaceableRemoved;
}

void AbstractPlaceablesManager::raisePlaceableAdded(const std::shared_ptr<Placeable>& p) const {
    // Nothing is stored for later, so a listener added after the call misses this placement.
    if (_OnPlaceableAdded) _OnPlaceableAdded->invoke(p);
}

void AbstractPlaceablesManager::raisePlaceableRemoved(const std::shared_ptr<Placeable>& p) const {
    if (_OnPlaceableRemoved) _OnPlaceableRemoved->invoke(p);
}

void AbstractPlaceablesManager::removePlaced(const std::shared_ptr<Placeable>& p) {
    // The instance is fetched before the placeable is marked not placed, and listeners hear of the
    // removal only after both steps.
    if (engine::GameObject* instance = p->GetInstance()) engine().destroy(instance);
    p->SetNotPlaced();
    raisePlaceableRemoved(p);
}

}  // namespace RerivavOveda::PlaceablesToolkit
