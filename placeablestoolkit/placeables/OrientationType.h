#pragma once

namespace RerivavOveda::PlaceablesToolkit {

// What the vertical offset of a relative placement is measured from.
enum class OrientationType : int { Ground = 0, Device = 1 };

}  // namespace RerivavOveda::PlaceablesToolkit
