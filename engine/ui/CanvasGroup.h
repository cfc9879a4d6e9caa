#pragma once

#include "engine/core/Component.h"

namespace engine {

class GameObject;

// Fades and locks a UI subtree at once: alpha multiplies every element below it, and a
// group that is not interactable disables every control below it.
class CanvasGroup : public ComponentOf<CanvasGroup> {
public:
    float alpha() const { return alpha_; }
    // Clamped to 0..1; not a number reads as 0.
    void setAlpha(float alpha);
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void setIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

    // Whether the groups of the object and its parents let its controls be used (enabled
    // groups only, up to one that ignores its parents).
    static bool allowsInteraction(const GameObject& object);
    // The product of those groups' alphas.
    static float effectiveAlpha(const GameObject& object);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
