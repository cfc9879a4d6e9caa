#pragma once

#include <string_view>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/ui/AnimatorControllerLayer.h"
#include "engine/ui/AnimatorControllerParameter.h"

namespace engine {

// The state machines and parameters shared by every animator that plays them; each
// animator keeps its own parameter values and current states. Screens build one and hand
// it to their animators, the way an editor asset would be referenced.
class AnimatorController : public DataAsset {
public:
    using DataAsset::DataAsset;

    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;

    // Builder helpers for scene code.
    AnimatorController& addParameter(std::string_view name, AnimatorControllerParameterType type);
    AnimatorControllerLayer& addLayer(std::string_view name);

    // Index of the state in the layer, -1 when there is none of that name.
    int findState(int layer, std::string_view name) const;
    // The state entered when the layer starts, -1 for an empty layer.
    int defaultStateIndex(int layer) const;
};

}  // namespace engine
