#pragma once

#include <functional>
#include <memory>

#include "engine/core/Routine.h"
#include "placeablestoolkit/placeables/Placeable.h"

namespace engine {
class GameObject;
}

namespace RerivavOveda::PlaceablesToolkit {

// What callers need of a placeables manager, whichever AR technology places the content.
class IPlaceablesManager {
public:
    // Called with the placed instance.
    using PlacedCallback = std::function<void(engine::GameObject* instance)>;

    virtual ~IPlaceablesManager() = default;

    // Removes the placed instance of p; nothing when p is not placed.
    virtual void DestroyPlaceable(const std::shared_ptr<Placeable>& p) = 0;
    // A routine for the caller to run: it waits for the pose p's strategy asks for, places
    // the content there and ends once onPlaced (when given) has been called with the
    // instance; at once, doing nothing, when p has no template. Several may be in flight.
    virtual engine::Routine InstantiatePlaceable(std::shared_ptr<Placeable> p, PlacedCallback onPlaced) = 0;
};

}  // namespace RerivavOveda::PlaceablesToolkit
