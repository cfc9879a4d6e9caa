#pragma once

namespace RerivavOveda::PlaceablesToolkit {

// The preview of a centre-screen placement: a copy of a separate template, or a flat
// rectangle drawn with a material.
enum class SilhouetteType : int { Prefab = 0, Shade = 1 };

}  // namespace RerivavOveda::PlaceablesToolkit
