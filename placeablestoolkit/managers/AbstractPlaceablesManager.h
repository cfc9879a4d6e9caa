#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "placeablestoolkit/managers/IPlaceablesManager.h"
#include "placeablestoolkit/placeables/PlaceableEvent.h"

namespace RerivavOveda::PlaceablesToolkit {

// The component base of the placeables managers: the interface plus the two events, told
// when a placement starts and when a placed instance is destroyed. Each event is made the
// first time it is read, so a manager nobody listens to raises nothing.
class AbstractPlaceablesManager : public engine::Component, public IPlaceablesManager {
public:
    AbstractPlaceablesManager() = default;
    // A copy has copies of the events made so far, with their listeners.
    AbstractPlaceablesManager(const AbstractPlaceablesManager& other);
    AbstractPlaceablesManager& operator=(const AbstractPlaceablesManager&) = delete;

    virtual PlaceableEvent& OnPlaceableAdded();
    virtual PlaceableEvent& OnPlaceableRemoved();

protected:
    // Raise the events when they exist.
    void raisePlaceableAdded(const std::shared_ptr<Placeable>& p) const;
    void raisePlaceableRemoved(const std::shared_ptr<Placeable>& p) const;
    // Destroys a placed instance (it may be gone already, with its anchor or its scene),
    // marks the placeable not placed and raises the removal.
    void removePlaced(const std::shared_ptr<Placeable>& p);

    std::unique_ptr<PlaceableEvent> _OnPlaceableAdded;
    std::unique_ptr<PlaceableEvent> _OnPlaceableRemoved;
};

}  // namespace RerivavOveda::PlaceablesToolkit
