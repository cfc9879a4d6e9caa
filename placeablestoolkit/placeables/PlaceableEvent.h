#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "placeablestoolkit/placeables/Placeable.h"

namespace RerivavOveda::PlaceablesToolkit {

// An event that tells which placeable it is about; scene builders bind it like any event.
class PlaceableEvent : public engine::Event<const std::shared_ptr<Placeable>&> {};

}  // namespace RerivavOveda::PlaceablesToolkit
