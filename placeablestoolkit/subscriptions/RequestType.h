#pragma once

namespace RerivavOveda::PlaceablesToolkit {

// Which plane a downward pose request answers with.
enum class RequestType : int { LowestPlane = 0, HighestPlane = 1 };

}  // namespace RerivavOveda::PlaceablesToolkit
