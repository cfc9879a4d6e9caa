/*
 * Fills a controller's parameter and layer lists, and resolves state names to indices by linear
 * search, with -1 for no match.
 */
#include "engine/ui/AnimatorController.h"

#include <string>

namespace engine {

AnimatorController& AnimatorController::addParameter(std::string_view name, AnimatorControllerParameterType type) {
    AnimatorControllerParameter p;
    p.name = std::string(name);
    p.type = type;
    parameters.push_back(std::move(p));
    return *this;
}

// The reference points into the layers vector, so adding another layer may reallocate and
// invalidate it; finish one layer before adding the next.
AnimatorControllerLayer& AnimatorController::addLayer(std::string_view name) {
    AnimatorControllerLayer layer;
    layer.name = std::string(name);
    layers.push_back(std::move(layer));
    return layers.back();
}

int AnimatorController::findState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i) {
        // With duplicate names the lowest index wins.
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::defaultStateIndex(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& l = layers[static_cast<std::size_t>(layer)];
    if (l.states.empty()) return -1;
    // A default naming no state of the layer falls back to the first, as an empty one does.
    int named = l.defaultState.empty() ? -1 : findState(layer, l.defaultState);
    // For states idle and run, a default of "run" gives 1, while an unmatched "walk" turns
    // findState's -1 into 0.
    return named >= 0 ? named : 0;
}

}  // namespace engine
